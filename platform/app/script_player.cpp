/*
 * Plays a parsed script against the running game in two steps a frame. RunInputPhase releases what
 * its last call pressed, then runs the commands that are due; dumps and screenshots are only
 * queued there, and RunEndOfFrame carries them out. A scripted press therefore lasts from one
 * input phase to the next. The constructor refuses a script that needs an absent module, so the
 * later calls through the module pointers need no test.
 */
#include "platform/app/script_player.hpp"

#include <exception>
#include <functional>

#include "platform/app/click_dispatcher.hpp"
#include "platform/app/presenter.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"

namespace orchard {

void CheckScriptModules(const InputScript& script, const ScriptModules& available) {
  for (const ScriptCommand& command : script.commands) {
    if (std::holds_alternative<ClickCommand>(command.action) && !available.clicks)
      throw ScriptError(script.source, command.line,
                        "click needs the user-interface module (platform/ui), which this program runs without");
    if (std::holds_alternative<ScreenshotCommand>(command.action) && !available.screenshots)
      throw ScriptError(script.source, command.line,
                        "screenshot needs the window module (platform/render), which this program runs without");
  }
}

ScriptPlayer::ScriptPlayer(InputScript script, Runtime& runtime, InputState& input, ScriptModules modules)
    : script_(std::move(script)), runtime_(runtime), input_(input), modules_(modules) {
  // Checks the member, because the parameter has been moved from by now.
  CheckScriptModules(script_, modules_);
}

void ScriptPlayer::RunInputPhase() {
  if (releasePointer_) input_.ReleasePointer(input_.pointerPosition());
  releasePointer_ = false;
  for (Key key : keysToRelease_) input_.ReleaseKey(key);
  keysToRelease_.clear();

  const Ticks now = runtime_.time().realNow();
  while (next_ < script_.commands.size() && script_.commands[next_].due <= now) {
    // A command that has to wait also holds back those after it, which keeps the script's order.
    if (!runInputCommand(script_.commands[next_])) break;
    ++next_;
  }
}

bool ScriptPlayer::runInputCommand(const ScriptCommand& command) {
  return std::visit(
      [&](const auto& action) -> bool {
        using Action = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<Action, TapCommand>) {
          // Returning false leaves the command for the next phase, which releases the pointer
          // first. Two taps due at 0.5 are thus pressed in successive frames and not merged into
          // one.
          if (input_.pointerDown()) return false;
          input_.PressPointer(action.point);
          releasePointer_ = true;
        } else if constexpr (std::is_same_v<Action, KeyCommand>) {
          if (input_.keyDown(action.key)) return false;
          input_.PressKey(action.key);
          keysToRelease_.insert(action.key);
        } else if constexpr (std::is_same_v<Action, ClickCommand>) {
          runGuarded(command, "click", [&] { modules_.clicks->Click(action.path); });
        } else if constexpr (std::is_same_v<Action, HostCommand>) {
          runtime_.PostHostMessage(kHostObjectName, action.method, action.text);
        } else if constexpr (std::is_same_v<Action, PauseCommand>) {
          runtime_.SetApplicationPause(true);
        } else if constexpr (std::is_same_v<Action, ResumeCommand>) {
          runtime_.SetApplicationPause(false);
        } else if constexpr (std::is_same_v<Action, QuitCommand>) {
          runtime_.Quit();
        } else {
          // The queue points into script_.commands, so that vector must not change before
          // RunEndOfFrame has run.
          endOfFrame_.push_back(&command);  // dump, screenshot
        }
        return true;
      },
      command.action);
}

void ScriptPlayer::RunEndOfFrame() {
  for (const ScriptCommand* command : endOfFrame_) {
    if (const auto* shot = std::get_if<ScreenshotCommand>(&command->action))
      runGuarded(*command, "screenshot", [&] { modules_.screenshots->Screenshot(shot->file); });
    else
      runtime_.TraceDump();
  }
  endOfFrame_.clear();
}

// Adds the script position to a failure, logs it and throws it on as a ScriptStepError. The
// exception leaves the phase at once: after a failed click next_ has not moved, and after a failed
// screenshot the queue is not cleared.
void ScriptPlayer::runGuarded(const ScriptCommand& command, const char* what, const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    const std::string failure = script_.source + ":" + std::to_string(command.line) + ": " + what + " failed: " + e.what();
    runtime_.log().Error(failure);
    throw ScriptStepError(failure);
  }
}

}  // namespace orchard
