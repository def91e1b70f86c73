/*
 * Turns script text into typed commands in time order, or throws a ScriptError at the first bad
 * line. Each line is cut at its '#' and split into words; its time is checked against the allowed
 * range and the line before, and its second word picks a parser from a table, which builds the
 * action from the rest. Those parsers do not know the line they work on: they throw
 * std::invalid_argument, and the line loop adds the source and line number. The words are views
 * into the caller's text, so what a command keeps is copied into its own strings and paths.
 */
#include "platform/app/input_script.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/input/input_state.hpp"

namespace orchard {
namespace {

// The longest script time accepted: a day of game time.
constexpr double kLatestTime = 86400;

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(" \t\r", at);
    // Only blanks are left, so trailing spaces or the '\r' of a CRLF line end add no empty word.
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// What follows the command word, trimmed: the path of click and screenshot.
std::string RestAfter(std::string_view line, std::string_view word) {
  // `word` must be a view into `line`, because the pointer difference gives the offset. In "2.0
  // click A/B C" the word ends at offset 9, which leaves " A/B C", trimmed to "A/B C". Working on
  // the line and not on the split words keeps blanks inside a path as written.
  std::string_view rest = line.substr(word.data() + word.size() - line.data());
  size_t start = rest.find_first_not_of(" \t\r");
  size_t end = rest.find_last_not_of(" \t\r");
  return start == std::string_view::npos ? std::string() : std::string(rest.substr(start, end - start + 1));
}

// Accepts the text only when all of it is one finite number: "1.5s" leaves a character over, and
// "inf" parses but is refused. std::from_chars ignores the locale, so the decimal sign is a point
// on every machine.
std::optional<double> ParseDecimal(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One line as the command parsers see it. At least two words must be present, which
// ParseInputScript checks before it looks up a parser; with fewer, command() would read past the
// end and the unsigned subtraction in argumentCount() would wrap.
struct LineContext {
  std::string_view line;                   // the line without its comment
  std::vector<std::string_view> words;     // words[0] is the time, words[1] the command
  std::string_view command() const { return words[1]; }
  size_t argumentCount() const { return words.size() - 2; }
  std::string_view argument(size_t i) const { return words[2 + i]; }
};

using CommandParser = std::function<ScriptAction(const LineContext&)>;

void ExpectNoArguments(const LineContext& c) {
  if (c.argumentCount() != 0) throw std::invalid_argument(std::string(c.command()) + " takes no arguments");
}

// Both ends of the range count as inside: with a limit of 1080, "1080" passes and "1080.5" is
// refused. The comparison is made on the double, before the value is narrowed to float.
float ParseCoordinate(std::string_view text, char axis, float limit) {
  auto value = ParseDecimal(text);
  if (!value) throw std::invalid_argument(std::string("tap: ") + axis + " '" + std::string(text) + "' is not a number");
  if (*value < 0 || *value > limit)
    throw std::invalid_argument(std::string("tap: ") + axis + " " + std::string(text) +
                                " is outside the reference screen (0 to " + std::to_string(static_cast<int>(limit)) +
                                ")");
  return static_cast<float>(*value);
}

// Built on the first call and shared by later ones. The keys are views of string literals, so they
// stay valid as long as the map does. The map's order also makes KnownCommands list the names
// alphabetically.
const std::map<std::string_view, CommandParser>& CommandParsers() {
  static const std::map<std::string_view, CommandParser> parsers{
      {"tap",
       [](const LineContext& c) -> ScriptAction {
         if (c.argumentCount() == 0) return TapCommand{InputState::kScreenCentre};
         if (c.argumentCount() != 2) throw std::invalid_argument("tap takes no point or two numbers: tap X Y");
         return TapCommand{{ParseCoordinate(c.argument(0), 'x', InputState::kReferenceWidth),
                            ParseCoordinate(c.argument(1), 'y', InputState::kReferenceHeight)}};
       }},
      {"key",
       [](const LineContext& c) -> ScriptAction {
         if (c.argumentCount() != 1) throw std::invalid_argument("key takes one key name: key escape");
         auto key = KeyFromName(c.argument(0));
         if (!key)
           throw std::invalid_argument("unknown key '" + std::string(c.argument(0)) + "' (known: " +
                                       std::string(KnownKeyNames()) + ")");
         return KeyCommand{*key};
       }},
      {"click",
       [](const LineContext& c) -> ScriptAction {
         std::string path = RestAfter(c.line, c.command());
         if (path.empty()) throw std::invalid_argument("click needs the path of a UI object: click Canvas/Panel/Button");
         return ClickCommand{std::move(path)};
       }},
      {"host",
       [](const LineContext& c) -> ScriptAction {
         if (c.argumentCount() == 0) throw std::invalid_argument("host needs a method name: host AdSuccessCallBack 1");
         HostCommand host{std::string(c.argument(0)), {}};
         for (size_t i = 1; i < c.argumentCount(); ++i) {
           if (i > 1) host.text += ' ';
           host.text += c.argument(i);
         }
         return host;
       }},
      {"screenshot",
       [](const LineContext& c) -> ScriptAction {
         std::string file = RestAfter(c.line, c.command());
         if (file.empty()) throw std::invalid_argument("screenshot needs a file name: screenshot out.png");
         return ScreenshotCommand{std::filesystem::path(file)};
       }},
      {"dump", [](const LineContext& c) -> ScriptAction { return ExpectNoArguments(c), DumpCommand{}; }},
      {"pause", [](const LineContext& c) -> ScriptAction { return ExpectNoArguments(c), PauseCommand{}; }},
      {"resume", [](const LineContext& c) -> ScriptAction { return ExpectNoArguments(c), ResumeCommand{}; }},
      {"quit", [](const LineContext& c) -> ScriptAction { return ExpectNoArguments(c), QuitCommand{}; }},
  };
  return parsers;
}

std::string KnownCommands() {
  std::string names;
  for (const auto& [name, parser] : CommandParsers()) names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

}  // namespace

ScriptError::ScriptError(const std::string& source, int line, const std::string& problem)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + problem), line_(line) {}

InputScript ParseInputScript(std::string_view text, std::string source) {
  InputScript script{std::move(source), {}};
  double previousTime = 0;
  int lineNumber = 0;
  size_t at = 0;
  // With `<=` an empty text still goes through once, as one empty line. When no newline is left,
  // `end` is the text's size and `at` becomes one more than that, which ends the loop.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (size_t comment = line.find('#'); comment != std::string_view::npos) line = line.substr(0, comment);

    LineContext context{line, SplitWords(line)};
    if (context.words.empty()) continue;
    // This throws on every call, so the code after a failed check is not reached; that is why
    // `*time` and `parser->second` can be used below without another test.
    auto fail = [&](const std::string& problem) { throw ScriptError(script.source, lineNumber, problem); };
    if (context.words.size() < 2) fail("a command must follow the time: '<seconds> <command> ...'");

    auto time = ParseDecimal(context.words[0]);
    if (!time) fail(std::string("'").append(context.words[0]).append("' is not a time in seconds"));
    if (*time < 0 || *time > kLatestTime)
      fail("time " + std::string(context.words[0]) + " is outside 0 to " + std::to_string(static_cast<int>(kLatestTime)) +
           " seconds");
    // Equal times pass, so several commands can be due together and keep their order in the
    // script. ScriptPlayer needs the sorted list, since it stops at the first command that is not
    // yet due.
    if (*time < previousTime)
      fail("time " + std::string(context.words[0]) + " is earlier than the line before; keep the lines in time order");
    previousTime = *time;

    auto parser = CommandParsers().find(context.command());
    if (parser == CommandParsers().end())
      fail("unknown command '" + std::string(context.command()) + "' (known: " + KnownCommands() + ")");
    try {
      script.commands.push_back({Time::TicksFromSeconds(*time), lineNumber, parser->second(context)});
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
  }
  return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
  // Binary mode passes the bytes on unchanged; a '\r' before the newline is then trimmed as a
  // blank.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(file.string(), 0, "cannot read the script file");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), file.string());
}

}  // namespace orchard
