/*
 * Connects the running game to a FrameRenderer. PollEvents turns window events into InputState
 * calls, then matches the window's text input to what the UI wants; Draw builds a frame from the
 * runtime, presents it and paces the loop. Screenshot takes the same path but reads the pixels
 * back instead of presenting. All of them reach the renderer through renderer(), which creates it
 * on first use.
 */
#include "platform/shell/sdl_presenter.hpp"

#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/core/runtime.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/ui/ui_events.hpp"

namespace orchard {

SdlPresenter::SdlPresenter(Runtime& runtime, PresenterMode mode, const RendererOptions& options)
    : runtime_(runtime), mode_(mode), options_(options) {
  options_.window = mode == PresenterMode::Window;
  if (options_.window) renderer();
  // Registers a bare pointer to this object, which is why the destructor must remove it.
  runtime_.services().add<PictureWarmUp>(this);
}

SdlPresenter::~SdlPresenter() { runtime_.services().remove<PictureWarmUp>(); }

void SdlPresenter::Ahead(const Sprite& picture, const Sprite& sizedLike) {
  if (mode_ == PresenterMode::Window) renderer().PrepareAhead(picture.picture(), sizedLike.picture());
}

void SdlPresenter::AheadOnView(const Sprite& picture, Vec2 ofView) {
  const PixelRect& pixels = picture.pixels();
  if (mode_ == PresenterMode::Window)
    renderer().PrepareAheadOnView(picture.picture(), {static_cast<float>(pixels.width), static_cast<float>(pixels.height)},
                                  ofView);
}

FrameRenderer& SdlPresenter::renderer() {
  // Later calls return the same renderer; in window mode the constructor has already made it.
  if (!renderer_) renderer_ = FrameRenderer::Create(options_, runtime_.log());
  return *renderer_;
}

WindowState SdlPresenter::PollEvents(InputState& input) {
  if (mode_ != PresenterMode::Window) return state_;
  WindowEvents events = renderer().PollEvents();
  for (const WindowEvents::Pointer& pointer : events.pointer) {
    switch (pointer.kind) {
      case WindowEvents::Pointer::Kind::Press:
        input.PressPointer(pointer.position);
        break;
      case WindowEvents::Pointer::Kind::Release:
        input.ReleasePointer(pointer.position);
        break;
      case WindowEvents::Pointer::Kind::Move:
        input.MovePointer(pointer.position);
        break;
    }
  }
  // Names that KeyFromName does not know are skipped.
  for (const std::string& name : events.keys)
    if (std::optional<Key> key = KeyFromName(name)) input.PressKey(*key);
  for (const std::string& name : events.keysUp)
    if (std::optional<Key> key = KeyFromName(name)) input.ReleaseKey(*key);
  for (std::string& text : events.text) input.AddText(std::move(text));
  if (events.composition) input.SetComposition(std::move(*events.composition));
  for (WindowEvents::Edit& edit : events.edits) input.AddEdit({edit.erase, std::move(edit.insert)});
  // Stays set once requested, since state_ lives across polls and nothing here clears it.
  if (events.quit) state_.closeRequested = true;
  // The event is optional: a poll without a change keeps the last known value, and the same goes
  // for focus.
  if (events.minimised) state_.minimised = *events.minimised;
  if (events.focused) state_.focused = *events.focused;
  const auto* ui = runtime_.services().get<UiEvents>();
  bool wantText = ui && ui->wantsText();
  int textTaps = ui ? ui->textTaps() : 0;
  // Also asks again when text is already on but the tap count moved, say from 2 to 3, so a new tap
  // on a field renews the request with its current text.
  if (wantText != textInput_ || (wantText && textTaps != textTaps_)) {
    renderer().SetTextInput(wantText, ui ? ui->editedText() : std::string());
    // Text still being composed would otherwise linger after input is switched off.
    if (!wantText) input.SetComposition({});
    textInput_ = wantText;
  }
  // Recorded even while no text is wanted, so only taps after this poll count as new.
  textTaps_ = textTaps;
  return state_;
}

void SdlPresenter::Draw() {
  FrameRenderer& target = renderer();
  target.Draw(BuildFrame(runtime_));
  target.Present();
#ifndef __EMSCRIPTEN__
  // Vsync usually paces the loop; where it does not, hold it to the frame rate the game asked for. The
  // browser paces it with its animation frames, and a wait there would only spin.
  int rate = runtime_.time().targetFrameRate() > 0 ? runtime_.time().targetFrameRate() : 60;
  // At 60 frames a second a frame lasts about 16.7 ms; if 10 ms have passed since the last one,
  // the thread sleeps the other 6.7.
  auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
  auto now = std::chrono::steady_clock::now();
  if (now - lastPresent_ < frame) std::this_thread::sleep_for(frame - (now - lastPresent_));
  // Read again after the sleep, so the wait counts as part of this frame and not of the next.
  lastPresent_ = std::chrono::steady_clock::now();
#endif
}

void SdlPresenter::Screenshot(const std::filesystem::path& file) {
  try {
    FrameRenderer& target = renderer();
    target.Draw(BuildFrame(runtime_));
    std::vector<std::uint8_t> png = EncodePng(target.ReadPixels());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A file that could not be opened is noticed here too, as its stream stays in the failed
    // state.
    if (!out) throw std::runtime_error("cannot write the file");
  } catch (const std::exception& error) {
    // Wraps failures from drawing, encoding or writing alike, so the message names the file
    // whatever went wrong.
    throw std::runtime_error("screenshot " + file.string() + ": " + error.what());
  }
}

}  // namespace orchard
