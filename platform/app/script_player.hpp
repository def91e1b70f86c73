#pragma once
// Plays an input script into a run, in two steps of each frame:
//  - the input phase (RunInputPhase): releases the pointer and keys that the script pressed in the
//    frame before (a tap or key lasts one frame), then runs every command now due: tap and key press
//    (into the InputState), click (through the ClickDispatcher), host (queued for the host-message
//    phase that follows), pause and resume (Runtime::SetApplicationPause), quit (Runtime::Quit);
//  - the end of the frame (RunEndOfFrame): the due dump and screenshot commands, in script order, so
//    they show the state the frame left.
// A tap due while the script's pointer is already down this frame (two taps at one time), or a key
// already pressed this frame, waits for the next frame, and the commands after it wait with it: each
// press is seen, in order.
// A command that fails while running (a click on a path that names no shown element, an unwritable
// screenshot) is logged as an error and stops the run: ScriptStepError, naming the script's line, leaves
// the frame loop (the trace ends with the quit reason "error", orchard-rush exits with 1). A script
// that goes on past a failed step would check nothing it meant to.

#include <functional>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/app/input_script.hpp"

namespace orchard {

class ClickDispatcher;
class InputState;
class Presenter;
class Runtime;

// A script command failed while the run went on; what() is "file:line: command failed: why".
class ScriptStepError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The modules that some commands need; nullptr when the build or the run has none.
struct ScriptModules {
  ClickDispatcher* clicks = nullptr;
  Presenter* screenshots = nullptr;
};

// Checks, before a run, that every command of the script can run with what `available` says is there
// (the pointers need only be non-null). Throws ScriptError for the first line that cannot, naming the
// missing module.
void CheckScriptModules(const InputScript& script, const ScriptModules& available);

class ScriptPlayer {
 public:
  ScriptPlayer(InputScript script, Runtime& runtime, InputState& input, ScriptModules modules);

  void RunInputPhase();
  void RunEndOfFrame();
  // Every command has run.
  bool finished() const { return next_ == script_.commands.size() && endOfFrame_.empty(); }
  // The time of the last command (0 for an empty script).
  Ticks lastDue() const { return script_.commands.empty() ? 0 : script_.commands.back().due; }

 private:
  // Runs one input-phase command; false when it must wait for the next frame.
  bool runInputCommand(const ScriptCommand& command);
  void runGuarded(const ScriptCommand& command, const char* what, const std::function<void()>& action);

  InputScript script_;
  Runtime& runtime_;
  InputState& input_;
  ScriptModules modules_;
  size_t next_ = 0;
  std::vector<const ScriptCommand*> endOfFrame_;
  bool releasePointer_ = false;
  std::set<Key> keysToRelease_;
};

}  // namespace orchard
