#pragma once
// The app's Presenter over the SDL2 frame renderer. In a window: polls the window's events into the input
// state (pointer in reference-screen pixels, keys, typed text; text input is on while a UI element that takes
// text is selected), draws every frame with vsync and holds the loop to 60 frames a second when vsync does
// not. Offscreen (headless): no events, and the renderer (offscreen GL, else software) is made at the first
// screenshot.

#include <chrono>
#include <memory>

#include "platform/app/presenter.hpp"
#include "platform/render/frame_renderer.hpp"
#include "platform/render/picture_warm_up.hpp"

namespace orchard {

// Also the PictureWarmUp service while it lives (pictures are prepared only where a window draws).
class SdlPresenter final : public Presenter, public PictureWarmUp {
 public:
  // A window opens at once (throws RenderError when it cannot).
  SdlPresenter(Runtime& runtime, PresenterMode mode, const RendererOptions& options = {});
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  WindowState PollEvents(InputState& input) override;
  void Draw() override;
  void Screenshot(const std::filesystem::path& file) override;
  void Ahead(const Sprite& picture, const Sprite& sizedLike) override;
  void AheadOnView(const Sprite& picture, Vec2 ofView) override;

  FrameRenderer& renderer();

 private:
  Runtime& runtime_;
  PresenterMode mode_;
  RendererOptions options_;
  std::unique_ptr<FrameRenderer> renderer_;
  WindowState state_;
  bool textInput_ = false;
  int textTaps_ = 0;
  std::chrono::steady_clock::time_point lastPresent_;
};

}  // namespace orchard
