/*
 * Turns the argument list into AppOptions in one left-to-right pass. Each argument is split into a
 * name and perhaps an inline value, recorded as given, then looked up among the flags, the valued
 * options and the product's options, in that order. The handlers in the two tables check their
 * text and write into one shared Parser, and bad input leaves as a UsageError. Rules between
 * options wait until the whole line is read, so the order of the arguments does not matter to
 * them.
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

[[noreturn]] void Fail(std::string_view option, const std::string& problem) {
  throw UsageError(std::string(option) + ": " + problem);
}

// The whole text must be one number: from_chars skips no leading space and accepts no plus sign,
// and "12x" fails because parsing ends before the text does. Empty text and values out of range
// for Number get the same message, as does "-1" for an unsigned type.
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
  // from_chars also reads "nan", which compares false with both bounds, so only isfinite turns it
  // away.
  if (!std::isfinite(value) || value <= 0 || value > most)
    Fail(option, "must be more than 0 and at most " + std::to_string(static_cast<long>(most)) + " seconds, not " +
                     std::string(text));
  return value;
}

std::filesystem::path ParsePath(std::string_view option, std::string_view text) {
  // Reached with empty text by "--trace=" or by an empty argument after the option.
  if (text.empty()) Fail(option, "needs a non-empty path");
  return std::filesystem::path(std::string(text));
}

struct Parser {
  AppOptions options;
  bool window = false;
  // Kept apart from frameSeconds, whose default would hide whether --dt was given, even when the
  // value given equals the default.
  bool dtGiven = false;
  // Names of the app's and the product's options alike, as views into the caller's arguments,
  // which must stay alive while parsing.
  std::set<std::string_view> given;
};

using ValueHandler = std::function<void(Parser&, std::string_view option, std::string_view value)>;
using FlagHandler = std::function<void(Parser&)>;

// Built on the first call and then shared; the keys are views of string literals, so they stay
// valid.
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
         // The date parser's exception becomes a UsageError, so a bad date is reported like any
         // other bad value.
         try {
           p.options.date = ParseCalendarDate(v);
         } catch (const std::invalid_argument& e) {
           Fail(o, e.what());
         }
       }},
      {"--device-id",
       [](Parser& p, auto o, auto v) {
         try {
           // The parser gets the option's name itself, so its message is passed on without the
           // prefix that Fail would add.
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
  };
  return handlers;
}

bool IsAppOption(std::string_view name) {
  return FlagOptions().contains(name) || ValueOptions().contains(name);
}

// Returns the first match as a pointer into `options`, valid only while that vector is unchanged.
// ParseCommandLine relies on both the order and the address to find duplicates.
const ProductOption* FindProductOption(const std::vector<ProductOption>& options, std::string_view name) {
  for (const ProductOption& option : options)
    if (option.name == name) return &option;
  return nullptr;
}

// What excludes each other first, then what needs what.
void CheckCombination(const Parser& p, const std::vector<ProductOption>& productOptions) {
  const AppOptions& o = p.options;
  if (o.headless && p.window) throw UsageError("--headless and --window exclude each other");
  if (o.frames && o.seconds) throw UsageError("--frames and --seconds exclude each other: give one");
  // It is enough that one of the two options lists the other. As `given` holds every name, a
  // product option can also exclude one of the app's.
  for (const ProductOption& option : productOptions)
    for (const std::string& other : option.excludes)
      if (p.given.contains(option.name) && p.given.contains(other))
        throw UsageError(option.name + " and " + other + " exclude each other");
  if (p.dtGiven && !o.headless) throw UsageError("--dt: applies to headless runs only (a window runs on real time)");
  if (o.headless && !o.frames && !o.seconds && !o.script)
    throw UsageError("--headless: the run needs an end: give --frames N, --seconds S or --script FILE");
}

}  // namespace

AppOptions ParseCommandLine(const std::vector<std::string_view>& arguments,
                            const std::vector<ProductOption>& productOptions) {
  // Runs before any argument is read, so a clash shows on every command line. With two entries of
  // one name, the lookup for the second returns the address of the first, which differs from its
  // own.
  for (const ProductOption& option : productOptions)
    if (IsAppOption(option.name) || FindProductOption(productOptions, option.name) != &option)
      throw std::logic_error("the command-line option " + option.name + " is declared twice");
  Parser parser;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    std::string_view name = argument;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits: "--script=a=b" gives the name "--script" and the value "a=b".
    // Arguments that do not start with "--" are left whole.
    if (auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    // The name is recorded without its value, so "--seed 1 --seed=2" counts as a repeat.
    if (!parser.given.insert(name).second) Fail(name, "given twice");
    // Call this only for an option that takes a value, and once: without an inline value it moves
    // `i` on, so that the loop does not read the value as an option. For "--seed 7" at index 0 it
    // returns arguments[1], and the loop goes on at index 2.
    auto valueOf = [&]() -> std::string_view {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= arguments.size()) Fail(name, "needs a value");
      return arguments[++i];
    };

    if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      if (inlineValue) Fail(name, "takes no value");
      flag->second(parser);
    } else if (auto option = ValueOptions().find(name); option != ValueOptions().end()) {
      option->second(parser, name, valueOf());
    } else if (const ProductOption* product = FindProductOption(productOptions, name)) {
      if (!product->takesValue && inlineValue) Fail(name, "takes no value");
      // A flag must not call valueOf, which would swallow the next argument.
      product->take(name, product->takesValue ? valueOf() : std::string_view());
    } else {
      throw UsageError("unknown option '" + std::string(argument) + "' (see --help)");
    }
  }
  // With --help the combination rules are skipped, so "--headless --help" works without an end for
  // the run. Unknown options and malformed values still fail.
  if (!parser.options.help) CheckCombination(parser, productOptions);
  return parser.options;
}

std::string UsageText(const std::vector<ProductOption>& productOptions) {
  std::string text =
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
      "  --scene FILE        scene to load, below the asset folder (default ";
  text += kDefaultScene;
  text += ")\n";
  // Usage texts are appended as they are, so each must bring its own line breaks.
  for (const ProductOption& option : productOptions) text += option.usage;
  return text + "  --help              print this text\n";
}

}  // namespace orchard
