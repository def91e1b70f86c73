/*
 * Turns the argument list into AppOptions, or throws a UsageError that says what is wrong.
 * ParseCommandLine walks the arguments once, looks each name up first among the flags and then
 * among the options with a value, and the handler it finds stores the result in a Parser. Rules
 * between options are checked after the walk, so the order on the command line does not matter.
 * ParseScoreServerUrl stands outside the unnamed namespaces because PlanScoreServer uses it too,
 * for the build's default.
 */
#include "platform/app/options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "platform/device/device_id.hpp"

namespace orchard {
namespace {

// Since this does not return, the parsers below can go on after a failed check as if the value
// were good.
[[noreturn]] void Fail(std::string_view option, const std::string& problem) {
  throw UsageError(std::string(option) + ": " + problem);
}

// The text must be used up completely: "12x" stops at the x and is refused, and so is empty text.
// A number too large for the type gets the same message, as does a minus sign when Number is
// unsigned, so "--seed -1" fails instead of wrapping.
template <class Number>
Number ParseNumber(std::string_view option, std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    Fail(option, "'" + std::string(text) + "' is not a number");
  return value;
}

int ParsePositiveInt(std::string_view option, std::string_view text) {
  int value = ParseNumber<int>(option, text);
  if (value <= 0) Fail(option, "must be at least 1, not " + std::string(text));
  return value;
}

double ParsePositiveSeconds(std::string_view option, std::string_view text, double most) {
  double value = ParseNumber<double>(option, text);
  // The isfinite test is needed for NaN, which would slip through both comparisons because each is
  // false for it. `most` itself is accepted.
  if (!std::isfinite(value) || value <= 0 || value > most)
    Fail(option, "must be more than 0 and at most " + std::to_string(static_cast<long>(most)) + " seconds, not " +
                     std::string(text));
  return value;
}

std::filesystem::path ParsePath(std::string_view option, std::string_view text) {
  if (text.empty()) Fail(option, "needs a non-empty path");
  return std::filesystem::path(std::string(text));
}

}  // namespace

std::string ParseScoreServerUrl(std::string_view option, std::string_view text) {
  std::string url(text);
  // The scheme is compared exactly as typed, so only lower-case "http" and "https" pass. Text
  // without "://" gives an empty scheme and fails the same test.
  const std::size_t schemeEnd = url.find("://");
  const std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https")
    Fail(option, "'" + url + "' is not an http:// or https:// address (or \"embedded\")");
  // Taking the bytes as unsigned keeps those above 0x7f from turning negative where char is
  // signed; they would then count as `<= ' '` and be refused as blanks.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f || c == '?' || c == '#')
      Fail(option, "'" + url + "' holds a blank, a control character, a query or a fragment");
  const std::size_t hostStart = schemeEnd + 3;
  if (hostStart >= url.size() || url[hostStart] == '/') Fail(option, "'" + url + "' names no host");
  if (url.back() != '/') url += '/';
  return url;
}

namespace {

// The state of one parse: the options themselves and the facts that matter only between options.
// dtGiven, for example, tells a typed --dt from the default step, which frameSeconds alone could
// not show.
struct Parser {
  AppOptions options;
  bool window = false;
  bool dtGiven = false;
  bool offline = false;
};

using ValueHandler = std::function<void(Parser&, std::string_view option, std::string_view value)>;
using FlagHandler = std::function<void(Parser&)>;

// Each handler also gets the option's name, so that its errors can begin with it.
const std::map<std::string_view, ValueHandler>& ValueOptions() {
  static const std::map<std::string_view, ValueHandler> handlers{
      {"--seed", [](Parser& p, auto o, auto v) { p.options.seed = ParseNumber<uint64_t>(o, v); }},
      {"--frames", [](Parser& p, auto o, auto v) { p.options.frames = ParsePositiveInt(o, v); }},
      // A day of game time is more than any replay needs and keeps the frame count in range.
      {"--seconds", [](Parser& p, auto o, auto v) { p.options.seconds = ParsePositiveSeconds(o, v, 86400); }},
      {"--dt",
       [](Parser& p, auto o, auto v) {
         p.options.frameSeconds = ParsePositiveSeconds(o, v, 1);
         p.dtGiven = true;
       }},
      {"--script", [](Parser& p, auto o, auto v) { p.options.script = ParsePath(o, v); }},
      {"--trace", [](Parser& p, auto o, auto v) { p.options.trace = ParsePath(o, v); }},
      {"--data-dir", [](Parser& p, auto o, auto v) { p.options.dataDir = ParsePath(o, v); }},
      {"--scene", [](Parser& p, auto o, auto v) { p.options.scene = ParsePath(o, v).generic_string(); }},
      {"--date",
       [](Parser& p, auto o, auto v) {
         // The date parser reports bad text as std::invalid_argument; turning it into a UsageError
         // gives callers one exception type for a bad command line and puts the option's name in
         // front.
         try {
           p.options.date = ParseCalendarDate(v);
         } catch (const std::invalid_argument& e) {
           Fail(o, e.what());
         }
       }},
      {"--score-server",
       [](Parser& p, auto o, auto v) {
         if (v == "embedded") {
           p.options.scoreServer = ScoreServerChoice::Embedded;
         } else {
           p.options.scoreServer = ScoreServerChoice::Url;
           p.options.scoreServerUrl = ParseScoreServerUrl(o, v);
         }
       }},
      {"--device-id",
       [](Parser& p, auto o, auto v) {
         // ParseDeviceId receives the option's name as an argument, so its message is passed on
         // without a prefix.
         try {
           p.options.deviceId = ParseDeviceId(v, o);
         } catch (const std::invalid_argument& e) {
           throw UsageError(e.what());
         }
       }},
  };
  return handlers;
}

const std::map<std::string_view, FlagHandler>& FlagOptions() {
  static const std::map<std::string_view, FlagHandler> handlers{
      {"--headless", [](Parser& p) { p.options.headless = true; }},
      {"--window", [](Parser& p) { p.window = true; }},
      {"--help", [](Parser& p) { p.options.help = true; }},
      {"--offline", [](Parser& p) { p.offline = true; }},
  };
  return handlers;
}

void CheckCombination(const Parser& p) {
  const AppOptions& o = p.options;
  if (o.headless && p.window) throw UsageError("--headless and --window exclude each other");
  if (o.frames && o.seconds) throw UsageError("--frames and --seconds exclude each other: give one");
  if (p.offline && o.scoreServer != ScoreServerChoice::Default)
    throw UsageError("--offline and --score-server exclude each other");
  if (p.dtGiven && !o.headless) throw UsageError("--dt: applies to headless runs only (a window runs on real time)");
  if (o.headless && !o.frames && !o.seconds && !o.script)
    throw UsageError("--headless: the run needs an end: give --frames N, --seconds S or --script FILE");
}

}  // namespace

AppOptions ParseCommandLine(const std::vector<std::string_view>& arguments) {
  Parser parser;
  std::set<std::string_view> seen;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::string_view name = argument;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits the argument, so a value may hold more of them: "--script=a=b.txt"
    // gives the name "--script" and the value "a=b.txt".
    if (auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    // The bare name is recorded, so "--seed=1 --seed 2" counts as the same option given twice.
    if (!seen.insert(name).second) Fail(name, "given twice");

    if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      // An '=' with nothing after it still sets inlineValue, so "--headless=" is refused too.
      if (inlineValue) Fail(name, "takes no value");
      flag->second(parser);
    } else if (auto option = ValueOptions().find(name); option != ValueOptions().end()) {
      std::string_view value;
      if (inlineValue) {
        value = *inlineValue;
      } else {
        if (i + 1 >= arguments.size()) Fail(name, "needs a value");
        // Moving `i` on uses up the value, so the loop does not read it as an option. The value
        // may start with a dash: "--frames -1" reaches ParsePositiveInt and gets its message about
        // the minimum.
        value = arguments[++i];
      }
      option->second(parser, name, value);
    } else {
      throw UsageError("unknown option '" + std::string(argument) + "' (see --help)");
    }
  }
  // With --help the combination rules are skipped, so the help can be shown beside options that
  // would exclude each other. Each argument must still parse by itself.
  if (!parser.options.help) CheckCombination(parser);
  // This has to follow CheckCombination, which takes any choice other than Default to mean that
  // --score-server was given. Set earlier, --offline would be reported as conflicting with itself.
  if (parser.offline) parser.options.scoreServer = ScoreServerChoice::Offline;
  return parser.options;
}

std::string UsageText() {
  // The first piece is made a std::string because a literal and the pointer kDefaultScene cannot
  // be joined with `+`.
  return std::string(
             "Usage: orchard-rush [options]\n"
             "\n"
             "Runs the game in a window, or headless (no window, no sound) for tests, replays and screenshots.\n"
             "\n"
             "  --window            open the game window (the default)\n"
             "  --headless          run without window and sound, on a fixed time step\n"
             "  --seed N            seed of the game's random generator (headless default: 0)\n"
             "  --frames N          stop after N frames\n"
             "  --seconds S         stop once S seconds of the run have passed (paused time counts)\n"
             "  --dt S              headless time step in seconds (default 1/60)\n"
             "  --script FILE       input script: taps, keys, clicks, host messages, screenshots, dumps\n"
             "  --trace FILE        write the trace (JSON lines) to FILE\n"
             "  --data-dir DIR      keep saved progress and the device identifier in DIR\n"
             "  --date YYYY-MM-DD   the device's local date\n"
             "  --device-id TEXT    the device identifier ([A-Za-z0-9_-], up to 64 characters)\n"
             "  --scene FILE        scene to load, below the asset folder (default ") +
         kDefaultScene +
         ")\n"
         "  --score-server URL  the world leaderboard's base URL (http:// or https://), or \"embedded\":\n"
         "                      start orchard-score-server beside this program, on loopback. Default: a\n"
         "                      window uses the build's server (embedded unless the build names one), a\n"
         "                      headless run is offline\n"
         "  --offline           no score server: the leaderboard and rank widgets show no data\n"
         "  --help              print this text\n";
}

}  // namespace orchard
