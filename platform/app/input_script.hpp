#pragma once
// Input scripts: what a headless run (or a window run) plays, one command a line.
//
//     # comment; blank lines are skipped
//     0.5  tap                  primary-pointer press at the centre of the play area
//     0.5  tap 270 400          ... at a point of the reference 1080x1920 screen (pixels, from top-left)
//     1.0  key escape           a key press (names: see KnownKeyNames; escape is the back key)
//     2.0  click Canvas/GameOver/NoThanks   press and release the UI element at this path from the root
//     3.0  host AdSuccessCallBack 1         a host message to the object "AndroidObj"
//     4.0  screenshot out.png   a PNG of the frame
//     4.0  dump                 a state snapshot into the trace
//     5.0  pause / resume       application pause and resume
//     6.0  quit                 end the run after this frame
//
// Times are seconds of game time since the start, in order (each at least the one before); a command
// runs in the first frame whose game time is at or after its time. '#' starts a comment anywhere. The
// rest of the line after click and screenshot is the path (names may hold spaces); host arguments are
// words joined by one space into the message's text. The whole file is checked before a run starts.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/time.hpp"
#include "platform/host/host_activity.hpp"
#include "platform/input/key.hpp"

namespace orchard {

struct TapCommand {
  Vec2 point;  // reference-screen pixels; the screen centre when the line gives none
};
struct KeyCommand {
  Key key;
};
struct ClickCommand {
  std::string path;
};
struct HostCommand {
  std::string method;
  std::string text;  // the arguments joined by single spaces; empty when none
};
struct ScreenshotCommand {
  std::filesystem::path file;
};
struct DumpCommand {};
struct PauseCommand {};
struct ResumeCommand {};
struct QuitCommand {};

using ScriptAction = std::variant<TapCommand, KeyCommand, ClickCommand, HostCommand, ScreenshotCommand, DumpCommand,
                                  PauseCommand, ResumeCommand, QuitCommand>;

struct ScriptCommand {
  Ticks due = 0;     // game time at which it runs
  int line = 0;      // 1-based line in the script
  ScriptAction action;
};

struct InputScript {
  std::string source;  // the file name, for messages
  std::vector<ScriptCommand> commands;
};

// A script that cannot be run: what() reads "<source>:<line>: <what is wrong>".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& source, int line, const std::string& problem);
  int line() const { return line_; }

 private:
  int line_;
};

// Parses the text of a script; `source` names it in errors. Throws ScriptError at the first bad line.
InputScript ParseInputScript(std::string_view text, std::string source);
// Reads and parses a script file. Throws ScriptError (line 0 when the file cannot be read).
InputScript LoadInputScript(const std::filesystem::path& file);

}  // namespace orchard
