// Drawing a real scene headless and reading the pixels back, with the GL renderer and the software one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/camera.hpp"

#include "platform/render/frame_builder.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "scene_fixture.hpp"

namespace orchard {
namespace {

class RenderedFrame : public SceneFixture, public ::testing::WithParamInterface<bool> {
 protected:
  Image DrawScene(const std::string& scene) {
    runtime.LoadSceneNow(scene);
    runtime.RunFrame(1.0 / 60);
    renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
    renderer->Draw(BuildFrame(runtime));
    return renderer->ReadPixels();
  }
  static void ExpectColour(const Image& frame, float x, float y, Rgba expected) {
    auto [px, py] = PixelOfWorld(x, y);
    Rgba got = frame.pixel(px, py);
    auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    EXPECT_TRUE(near(got.r, expected.r) && near(got.g, expected.g) && near(got.b, expected.b))
        << "at world (" << x << ", " << y << ") got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
        << " expected " << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);
  }
  std::unique_ptr<FrameRenderer> renderer;
};

TEST_P(RenderedFrame, SortsByLayerThenOrderAndTintsWithAlpha) {
  // Green ground on the back layer with a high order, a red sprite, a half-transparent blue one over it.
  Image frame = DrawScene("scenes/sorting.json");
  ASSERT_EQ(frame.width(), 540);
  ASSERT_EQ(frame.height(), 960);
  EXPECT_EQ(renderer->kind(), GetParam() ? RendererKind::OpenGl : RendererKind::Software);
  ExpectColour(frame, -1.2f, 0, {255, 0, 0, 255});    // red alone
  ExpectColour(frame, 0, 0, {128, 0, 128, 255});      // blue at half over red
  ExpectColour(frame, 1.2f, 0, {0, 128, 128, 255});   // blue at half over the ground
  ExpectColour(frame, 2.2f, 0, {0, 255, 0, 255});     // the ground alone
}

TEST_P(RenderedFrame, FlipsAndRotatesThePicture) {
  // A picture red on its left half and blue on its right: flipped in x at y 3, turned 90° at y −3.
  Image frame = DrawScene("scenes/sorting.json");
  ExpectColour(frame, -0.5f, 3, {0, 0, 255, 255});
  ExpectColour(frame, 0.5f, 3, {255, 0, 0, 255});
  ExpectColour(frame, 0, -3.5f, {255, 0, 0, 255});
  ExpectColour(frame, 0, -2.5f, {0, 0, 255, 255});
  // A negative x scale mirrors it like flipX, also when turned.
  ExpectColour(frame, -2.3f, 1.8f, {0, 0, 255, 255});
  ExpectColour(frame, -1.3f, 1.8f, {255, 0, 0, 255});
  ExpectColour(frame, 1.8f, 2.3f, {255, 0, 0, 255});
  ExpectColour(frame, 1.8f, 1.3f, {0, 0, 255, 255});
}

TEST_P(RenderedFrame, ManyDifferentPicturesOverflowTheSharedTexturesAndStillDraw) {
  // 450 distinct 100-pixel pictures fill the shared texture pages (400 fit); those past them get textures of their own,
  // and the next frame empties the pages and packs the pictures again.
  renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
  std::filesystem::path file = SourceDir() / "platform/render/tests/assets/sprites/white.svg";
  std::vector<std::shared_ptr<SpritePicture>> pictures;
  DrawList list;
  list.view = MainView(runtime.scene());
  for (int i = 0; i < 450; ++i) {
    pictures.push_back(SpritePicture::FromFile(file));
    int place = i % 300;
    float x = -2.5f + static_cast<float>(place % 20) * 0.25f, y = 4.5f - static_cast<float>(place / 20) * 0.6f;
    WorldQuad quad{{{x, y}, {x + 1.04f, y}, {x + 1.04f, y + 1.04f}, {x, y + 1.04f}}};
    Color tint = i == 449 ? Color{0, 0, 1, 1} : Color{0, 1, 0, 1};
    list.AddQuad(pictures.back(), {0, 0, 100, 100}, quad, tint);
  }
  for (int frame = 0; frame < 2; ++frame) {
    renderer->Draw(list);
    Image pixels = renderer->ReadPixels();
    ExpectColour(pixels, -2.45f, 5.0f, {0, 255, 0, 255});
    ExpectColour(pixels, 0.25f, 0.8f, {0, 0, 255, 255});  // the last picture, drawn over the others
  }
}

TEST_P(RenderedFrame, OpaquePictureFadedStillBlends) {
  // A picture of its own texture (too big to share one), opaque in every pixel, over a red one: drawn at full
  // alpha it covers, faded to half it mixes, also when the same picture is drawn both ways in one frame.
  renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
  Image red(300, 300), blue(300, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      red.setPixel(x, y, {255, 0, 0, 255});
      blue.setPixel(x, y, {0, 0, 255, 255});
    }
  auto under = SpritePicture::FromImage(std::move(red), "red");
  auto over = SpritePicture::FromImage(std::move(blue), "blue");
  DrawList list;
  list.view = MainView(runtime.scene());
  auto square = [](float x, float y) { return WorldQuad{{{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}}}; };
  for (float y : {1.0f, -3.0f}) list.AddQuad(under, {0, 0, 300, 300}, square(-2, y), {1, 1, 1, 1});
  list.AddQuad(over, {0, 0, 300, 300}, square(-2, 1), {1, 1, 1, 1});
  list.AddQuad(over, {0, 0, 300, 300}, square(-2, -3), {1, 1, 1, 0.5f});
  for (int frame = 0; frame < 2; ++frame) {
    renderer->Draw(list);
    Image pixels = renderer->ReadPixels();
    ExpectColour(pixels, -1, 2, {0, 0, 255, 255});
    ExpectColour(pixels, -1, -2, {128, 0, 128, 255});
  }
}

TEST_P(RenderedFrame, APictureShownBeforeItsWarmUpEndsIsDrawnWhole) {
  // A background is on screen and the next one asked for ahead; two frames later, a few bands of it drawn,
  // it is shown: the frame is the one a renderer that never warmed it up draws. So is a picture first seen
  // faded out to nothing, then shown.
  auto background = [&](const char* name) {
    return SpritePicture::FromFile(SourceDir() / "assets/art/backgrounds" / name);
  };
  std::shared_ptr<const SpritePicture> shown = background("orchard.svg"), next = background("beach.svg");
  auto fullScreen = [&](const std::shared_ptr<const SpritePicture>& picture, float alpha) {
    DrawList list;
    list.view = MainView(runtime.scene());
    const WorldRect& view = list.view.world;
    list.AddQuad(picture, {0, 0, picture->width(), picture->height()},
                 WorldQuad{{{view.left, view.bottom}, {view.right, view.bottom}, {view.right, view.top}, {view.left, view.top}}},
                 {1, 1, 1, alpha});
    return list;
  };
  auto fresh = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
  fresh->Draw(fullScreen(next, 1));
  const Image expected = fresh->ReadPixels();

  renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
  renderer->Draw(fullScreen(shown, 1));
  renderer->PrepareAhead(next, shown);
  renderer->Draw(fullScreen(shown, 1));
  renderer->Draw(fullScreen(shown, 1));
  renderer->Draw(fullScreen(next, 1));
  EXPECT_EQ(renderer->ReadPixels().bytes(), expected.bytes());

  renderer = FrameRenderer::Create({.window = false, .allowGl = GetParam()}, runtime.log());
  renderer->Draw(fullScreen(next, 0));
  renderer->Draw(fullScreen(next, 1));
  EXPECT_EQ(renderer->ReadPixels().bytes(), expected.bytes());
}

// ORCHARD_TEST_GL picks the renderer of the program.
INSTANTIATE_TEST_SUITE_P(Renderer, RenderedFrame, ::testing::Values(ORCHARD_TEST_GL != 0),
                         [](const auto& info) { return info.param ? "OpenGl" : "Software"; });

}  // namespace
}  // namespace orchard
