// The app's presenter headless: a screenshot of a real scene as a PNG, and a clear error when it cannot write,
// on the offscreen GL renderer (what headless screenshots use) and on the software fallback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/image/image_codec.hpp"
#include "platform/shell/sdl_presenter.hpp"
#include "platform/ui/tests/ui_fixture.hpp"

namespace orchard {
namespace {

class PresenterTest : public UiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  PresenterTest() { Load("scenes/panel.json"); }
  SdlPresenter presenter{runtime, PresenterMode::Offscreen, {.allowGl = GetParam()}};
};

TEST_P(PresenterTest, ScreenshotWritesTheFrameAsPng) {
  // One file per process and renderer: CTest runs both renderers' cases, and other checkouts, at once.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("orchard_presenter_test-" + std::to_string(getpid()) + (GetParam() ? "-gl" : "-sw") + ".png");
  presenter.Screenshot(file);
  Image shot = LoadPictureFile(file);
  std::filesystem::remove(file);
  ASSERT_EQ(shot.width(), 540);
  ASSERT_EQ(shot.height(), 960);
  Rgba panel = shot.pixel(270 + 150, 480);  // inside the grey panel, beside its widgets
  EXPECT_NEAR(panel.r, 128, 3);
  EXPECT_NEAR(panel.g, 128, 3);
  Rgba close = shot.pixel(270, 480 + 150);  // the white close button, 300 reference pixels below the centre
  EXPECT_GT(close.r, 250);
  EXPECT_EQ(presenter.renderer().kind(), GetParam() ? RendererKind::OpenGl : RendererKind::Software);
}

TEST_P(PresenterTest, ScreenshotThatCannotBeWrittenNamesTheFile) {
  try {
    presenter.Screenshot("/nonexistent-folder/shot.png");
    FAIL() << "wrote into a missing folder";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/shot.png"), std::string::npos) << error.what();
  }
}

TEST_P(PresenterTest, OffscreenHasNoWindowEvents) {
  WindowState state = presenter.PollEvents(input);
  EXPECT_FALSE(state.closeRequested);
  EXPECT_FALSE(input.pointerDown());
}

INSTANTIATE_TEST_SUITE_P(Renderer, PresenterTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OpenGl" : "Software"; });

}  // namespace
}  // namespace orchard
