#pragma once
// The command line of orchard-rush: parsed once, here, into typed options; nothing else reads argv. The
// product's own options are declared by its plugins (ProductOption) and read here too, by the same rules.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/calendar_date.hpp"

namespace orchard {

// The demo scene: the runtime at work before the game's own scene exists (platform/app/demo).
inline constexpr const char* kDemoScene = "scenes/demo.json";
// The scene a run loads without --scene, below the asset root: the game's level screen.
inline constexpr const char* kDefaultScene = "scenes/level.json";
inline constexpr double kDefaultFrameSeconds = 1.0 / 60;

// A bad command line; what() says which option and what is wrong with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AppOptions {
  // Headless: no window and no sound, a fixed time step, a reproducible run. Otherwise a window with a
  // real-time clock.
  bool headless = false;
  // --seed; empty: 0 headless (reproducible), a fresh seed in a window.
  std::optional<uint64_t> seed;
  std::optional<int> frames;       // --frames N: stop after N frames
  std::optional<double> seconds;   // --seconds S: stop after the frame that reaches S seconds of game time
  double frameSeconds = kDefaultFrameSeconds;  // --dt, headless only
  std::optional<std::filesystem::path> script;   // --script
  std::optional<std::filesystem::path> trace;    // --trace
  std::optional<std::filesystem::path> dataDir;  // --data-dir
  std::optional<CalendarDate> date;              // --date
  std::optional<std::string> deviceId;           // --device-id, already checked
  std::string scene = kDefaultScene;             // --scene, as given
  bool help = false;                             // --help: print UsageText and stop
  // Not a command-line option: the asset folder, for tests and tools; empty: FindAssetRoot().
  std::filesystem::path assetRoot;
  // Not a command-line option: the caller paces the frames (a browser's main loop), so a window run's clock
  // does not wait for them.
  bool pacedByCaller = false;
};

// An option the product adds to the command line (AppPlugins::options). The app reads it with its own
// options, by the same rules; the product keeps what it takes.
struct ProductOption {
  std::string name = {};  // "--name"
  // A value as the next argument or after '=' (--name=VALUE); else a flag, which takes none.
  bool takesValue = false;
  // Called once, with the option's name and its value ("" for a flag); throws UsageError for a bad value.
  std::function<void(std::string_view option, std::string_view value)> take = {};
  // Options that may not be given with this one ("<name> and <other> exclude each other").
  std::vector<std::string> excludes = {};
  // Its lines for --help, each "  --name ARG   what it does\n".
  std::string usage = {};
};

// Parses the arguments after the program name, the app's own options and the product's. Options take
// their value as the next argument or after '=' (--seed=7). Throws UsageError for an unknown option, a
// missing or malformed value, an option given twice, or options that do not go together (--headless with
// --window, --frames with --seconds, a product option with one it excludes, --dt without --headless, a
// headless run with no end: neither --frames, --seconds nor --script; a headless run with a script and no
// limit ends with the frame of the script's last command). A product option named like one of the app's,
// or declared twice, is a programming fault (std::logic_error).
AppOptions ParseCommandLine(const std::vector<std::string_view>& arguments,
                            const std::vector<ProductOption>& productOptions = {});

// The text --help prints: the app's options, then the product's, then --help.
std::string UsageText(const std::vector<ProductOption>& productOptions = {});

}  // namespace orchard
