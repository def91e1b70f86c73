#pragma once
// The frame loop. One frame, in this order:
//   1. BeginFrame(dt): the clock moves on by the frame clock's step.
//   2. input: the InputState starts a new frame; the window's events (presenter) and the script's due
//      commands go into it; hooks of FramePhase::Input (network polling and the like).
//   3. host messages queued so far are delivered (Runtime::DeliverHostMessages): a host message always
//      arrives at this fixed point, between the input and the game's own work.
//   4. hooks of FramePhase::Ui (hit-testing and the selected element), then FramePhase::Physics (the
//      fixed steps with their trigger contacts).
//   5. due timed invocations and routines, then Start and Update (Runtime::RunTimedWork, RunUpdates).
//   6. hooks of FramePhase::AfterUpdates (audio and the like), then EndFrame: destruction and the other
//      deferred work.
//   7. the script's dumps and screenshots; in a window, the frame is drawn.
// Quit (from the game, the script or the closed window) ends the loop after the frame in which it was
// asked. Application pause follows the window and the host: minimised, unfocused or covered by what
// the host shows (HostActivity::IsCoveringGame, checked each frame in the input phase) pauses; none of
// them resumes (only changes are passed on, so a script's pause and resume work alongside).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/time.hpp"

namespace orchard {

class FrameClock;
class HostActivity;
class InputState;
class Presenter;
class Runtime;
class ScriptPlayer;

enum class FramePhase { Input, Ui, Physics, AfterUpdates };

// Work that other modules add to every frame at a fixed phase; hooks of one phase run in the order
// they were added. Each gets the frame's step in seconds.
class FrameHooks {
 public:
  using Hook = std::function<void(double frameSeconds)>;
  void Add(FramePhase phase, Hook hook) { hooks_.push_back({phase, std::move(hook)}); }
  void Run(FramePhase phase, double frameSeconds) const;

 private:
  struct Entry {
    FramePhase phase;
    Hook hook;
  };
  std::vector<Entry> hooks_;
};

// When a run stops besides quit: after a number of frames, at a game time, or once the script is done.
struct RunLimits {
  std::optional<int> frames;
  std::optional<Ticks> until;  // stop after the first frame whose time is at least this
  bool endWithScript = false;
};

class AppLoop {
 public:
  AppLoop(Runtime& runtime, InputState& input, FrameClock& clock, const FrameHooks& hooks);

  // The window to poll and draw; nullptr for none (headless, or no window module).
  void SetWindow(Presenter* window) { window_ = window; }
  void SetScript(ScriptPlayer* script) { script_ = script; }
  // The host whose covering pauses the game; nullptr for none.
  void SetHost(const HostActivity* host) { host_ = host; }
  // A page hidden in the browser (another tab, the phone's home screen) pauses like a minimised window.
  // The page draws no frames while hidden, so the pause starts at once; the resume waits for the next
  // frame, whose step spans the hidden time and so falls on the held game clock.
  void SetPageHidden(bool hidden);

  void RunFrame();
  // Runs one frame, then says why the run stops after it, or nothing when it goes on: "quit" (the game
  // or the script), "window" (the window was closed), "interrupt" (Ctrl-C, see interrupt.hpp), "frames",
  // "seconds" or "script". A browser's main loop calls it once per animation frame.
  std::optional<std::string> Step(const RunLimits& limits);
  // Steps until the run stops; returns why.
  std::string Run(const RunLimits& limits);

 private:
  void pollWindow();
  void followPauseSources();

  Runtime& runtime_;
  InputState& input_;
  FrameClock& clock_;
  const FrameHooks& hooks_;
  Presenter* window_ = nullptr;
  ScriptPlayer* script_ = nullptr;
  const HostActivity* host_ = nullptr;
  bool windowPaused_ = false;
  bool pageHidden_ = false;
  bool pausedByLoop_ = false;
  bool windowClosed_ = false;
  int framesRun_ = 0;
};

}  // namespace orchard
