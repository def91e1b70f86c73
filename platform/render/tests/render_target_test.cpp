// Pictures scaled through a render target and read back: orientation, colours and alpha survive on the GL
// renderer and on the software one; oversized pictures and targets are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/frame_renderer.hpp"
#include "scene_fixture.hpp"

namespace orchard {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kHalfWhite{255, 255, 255, 128};

// 64 × 32, wider than tall, a different colour in each quarter: any flip, turn or channel swap shows.
Image Quarters() {
  Image picture(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, y < 16 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kHalfWhite));
  return picture;
}

class RenderTarget : public SceneFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log()); }
  std::unique_ptr<FrameRenderer> renderer;
};

void ExpectNear(const Image& image, int x, int y, Rgba expected) {
  Rgba got = image.pixel(x, y);
  auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
  EXPECT_TRUE(near(got.r, expected.r) && near(got.g, expected.g) && near(got.b, expected.b) && near(got.a, expected.a))
      << "at (" << x << ", " << y << ") of " << image.width() << " x " << image.height() << " got " << int(got.r) << ","
      << int(got.g) << "," << int(got.b) << "," << int(got.a);
}

TEST_P(RenderTarget, ScaledPictureKeepsOrientationColoursAndAlpha) {
  ASSERT_EQ(renderer->kind(), GetParam() ? RendererKind::OpenGl : RendererKind::Software);
  struct Size {
    int w, h;
  };
  // Up to the avatar's 128 × 128, down, and stretched the other way round.
  for (Size size : {Size{128, 128}, Size{16, 8}, Size{20, 60}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    Image scaled = renderer->RenderScaled(Quarters(), size.w, size.h);
    ASSERT_EQ(scaled.width(), size.w);
    ASSERT_EQ(scaled.height(), size.h);
    int left = size.w / 4, right = size.w * 3 / 4, top = size.h / 4, bottom = size.h * 3 / 4;
    ExpectNear(scaled, left, top, kRed);
    ExpectNear(scaled, right, top, kGreen);
    ExpectNear(scaled, left, bottom, kBlue);
    ExpectNear(scaled, right, bottom, kHalfWhite);
  }
}

TEST_P(RenderTarget, FrameDrawnAfterScalingIsTheFrame) {
  // The target is put back: the frame drawn next still reads back at its own size and colour.
  renderer->RenderScaled(Quarters(), 128, 128);
  DrawList list;
  list.view.background = {0, 0, 1, 1};
  renderer->Draw(list);
  Image frame = renderer->ReadPixels();
  ASSERT_EQ(frame.width(), 540);
  ASSERT_EQ(frame.height(), 960);
  ExpectNear(frame, 270, 480, kBlue);
}

TEST_P(RenderTarget, RefusesPicturesAndTargetsOutsideTheLimit) {
  struct Case {
    int pictureW, pictureH, targetW, targetH;
    const char* named;
  };
  const int over = FrameRenderer::kMaxScaledSide + 1;
  for (Case c : {Case{over, 2, 128, 128, "the picture is 4097 x 2 pixels"},
                 Case{0, 0, 128, 128, "the picture is 0 x 0 pixels"},
                 Case{8, 8, 128, over, "the render target is 128 x 4097 pixels"},
                 Case{8, 8, 0, 128, "the render target is 0 x 128 pixels"}}) {
    SCOPED_TRACE(c.named);
    try {
      renderer->RenderScaled(Image(c.pictureW, c.pictureH), c.targetW, c.targetH);
      ADD_FAILURE() << "no error";
    } catch (const RenderError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Renderer, RenderTarget, ::testing::Values(ORCHARD_TEST_GL != 0),
                         [](const auto& info) { return info.param ? "OpenGl" : "Software"; });

}  // namespace
}  // namespace orchard
