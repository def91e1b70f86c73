/*
 * Runs the game frame by frame: Step runs one frame and reports the first stop reason that
 * applies, and Run repeats it until there is one. Window, page and host states meet in
 * followPauseSources, which hands the runtime a single pause flag.
 */
#include "platform/app/app_loop.hpp"

#include "platform/app/frame_clock.hpp"
#include "platform/app/interrupt.hpp"
#include "platform/app/presenter.hpp"
#include "platform/app/script_player.hpp"
#include "platform/core/runtime.hpp"
#include "platform/host/host_activity.hpp"
#include "platform/input/input_state.hpp"

namespace orchard {

void FrameHooks::Run(FramePhase phase, double frameSeconds) const {
  for (const Entry& entry : hooks_)
    if (entry.phase == phase) entry.hook(frameSeconds);
}

AppLoop::AppLoop(Runtime& runtime, InputState& input, FrameClock& clock, const FrameHooks& hooks)
    : runtime_(runtime), input_(input), clock_(clock), hooks_(hooks) {}

void AppLoop::RunFrame() {
  const double step = clock_.NextFrame(runtime_.time().targetFrameRate());
  runtime_.BeginFrame(step);

  input_.BeginFrame();
  pollWindow();
  // Comes after pollWindow, so a window minimised in this frame pauses the game before its updates
  // run.
  followPauseSources();
  if (script_) script_->RunInputPhase();
  hooks_.Run(FramePhase::Input, step);

  runtime_.DeliverHostMessages();
  hooks_.Run(FramePhase::Ui, step);
  hooks_.Run(FramePhase::Physics, step);
  runtime_.RunTimedWork();
  runtime_.RunUpdates();
  hooks_.Run(FramePhase::AfterUpdates, step);
  runtime_.EndFrame();

  if (script_) script_->RunEndOfFrame();
  if (window_) window_->Draw();
}

void AppLoop::pollWindow() {
  if (!window_) return;
  const WindowState state = window_->PollEvents(input_);
  if (state.closeRequested) {
    windowClosed_ = true;
    runtime_.Quit();
  }
  windowPaused_ = state.minimised || !state.focused;
}

void AppLoop::SetPageHidden(bool hidden) {
  pageHidden_ = hidden;
  if (hidden) followPauseSources();
}

void AppLoop::followPauseSources() {
  const bool paused = windowPaused_ || pageHidden_ || (host_ && host_->IsCoveringGame());
  // Without this check, a script's own pause would be overwritten on the next frame.
  if (paused == pausedByLoop_) return;
  pausedByLoop_ = paused;
  runtime_.SetApplicationPause(paused);
}

// The limits are tested after the frame, so even a limit of 0 frames runs one.
std::optional<std::string> AppLoop::Step(const RunLimits& limits) {
  RunFrame();
  ++framesRun_;
  // Tested before quit, because closing the window also calls Quit and would otherwise be reported
  // as "quit".
  if (windowClosed_) return "window";
  if (runtime_.quitRequested()) return "quit";
  if (InterruptRequested()) return "interrupt";
  if (limits.frames && framesRun_ >= *limits.frames) return "frames";
  if (limits.until && runtime_.time().realNow() >= *limits.until) return "seconds";
  if (limits.endWithScript && script_ && script_->finished()) return "script";
  return std::nullopt;
}

std::string AppLoop::Run(const RunLimits& limits) {
  for (;;)
    if (std::optional<std::string> reason = Step(limits)) return *reason;
}

}  // namespace orchard
