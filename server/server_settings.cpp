/*
 * Fills the server's settings from environment variables and command-line options, both driven by
 * one table. Each table entry pairs an option name with its help text and a function that checks a
 * value and stores it; the variable name is derived from the option name. ParseSettings applies
 * the environment first and the arguments after it, so an argument wins over a variable. Bad
 * values throw std::invalid_argument with the variable or option they came from. ResolveDataDir is
 * a separate step that picks the data directory from the finished settings.
 */
#include "server/server_settings.hpp"

#include "server/protocol/game_counts.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace orchard::server {
namespace {

// std::from_chars ignores the locale and accepts neither leading blanks nor "+". The end pointer
// must reach the end of the text, so "80x" is refused, as is an empty text. A number too large for
// the type, such as 70000 for a 16-bit port, fails through the error code before `value` is looked
// at.
template <typename Number>
Number ParseNumber(const std::string& text, const std::string& where, Number low, Number high) {
  Number value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(where + ": \"" + text + "\" is not a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
  }
  return value;
}

// Empty items are dropped, so "a,,b," gives a and b, and an empty text gives an empty list. The
// last item has no comma: the position is then capped at the text's size, the next start lies one
// past it, and the loop ends.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

// `where` is the name the user wrote the value under, "--port" or "ORCHARD_SCORE_PORT", so that an
// error points at its source.
struct Setting {
  std::string help;
  std::function<void(ServerSettings&, const std::string& value, const std::string& where)> apply;
};

// Zero is refused, so a timeout cannot be switched off this way. The bound of 3600 also keeps the
// multiplication far from overflow: "10" gives 10,000 ms.
std::chrono::milliseconds Seconds(const std::string& text, const std::string& where) {
  return std::chrono::milliseconds(ParseNumber<long>(text, where, 1, 3600) * 1000);
}

// Matches exactly: "YES", "true" and an empty text all throw.
bool YesOrNo(const std::string& text, const std::string& where) {
  if (text == "yes") return true;
  if (text == "no") return false;
  throw std::invalid_argument(where + ": \"" + text + "\" is neither \"yes\" nor \"no\"");
}

// Built on the first call and kept until the program ends, so the iterators and references callers
// take from it stay valid. The map is sorted by option name, which is also the order of the help
// text.
const std::map<std::string, Setting>& Table() {
  using S = ServerSettings;
  using V = const std::string&;
  // Each entry writes a field of its own and checks its value alone, so the order in which entries
  // are applied does not matter. An option that is not given leaves its field at the default. The
  // defaults in parentheses are plain text except where a constant is spliced in, so changing a
  // default elsewhere means changing the text here.
  static const std::map<std::string, Setting> table = {
      {"listen", {"address to listen on (127.0.0.1)", [](S& s, V v, V) { s.http.listen = v; }}},
      {"port", {"port (8642)", [](S& s, V v, V w) { s.http.port = ParseNumber<std::uint16_t>(v, w, 0, 65535); }}},
      {"prefix", {"path prefix of the game's requests (Brackenfold/Pulpwing/)",
                  [](S& s, V v, V w) {
                    // An empty prefix is allowed, and testing for it first keeps back() and
                    // front() off an empty string. "a/b/" passes; "a/b", "/a/" and a lone "/" do
                    // not.
                    if (!v.empty() && (v.back() != '/' || v.front() == '/')) {
                      throw std::invalid_argument(w + ": \"" + v + "\" must end with \"/\" and not start with one");
                    }
                    s.service.prefix = v;
                  }}},
      {"data-dir", {"data directory ($XDG_DATA_HOME/orchard-score-server)", [](S& s, V v, V) { s.dataDir = v; }}},
      {"database", {"postgresql://... to use PostgreSQL (default: SQLite in the data directory)",
                    [](S& s, V v, V) { s.database = v; }}},
      {"workers", {"HTTP worker threads (one per core, at most 8)",
                   [](S& s, V v, V w) { s.http.workers = ParseNumber<int>(v, w, 1, 256); }}},
      {"max-connections", {"open connections in all (20000)",
                           [](S& s, V v, V w) { s.http.maxConnections = ParseNumber<std::size_t>(v, w, 1, 1'000'000); }}},
      {"max-connections-per-address", {"open connections per client address (256)", [](S& s, V v, V w) {
                                         s.http.maxConnectionsPerAddress = ParseNumber<std::size_t>(v, w, 1, 1'000'000);
                                       }}},
      {"rate", {"requests per second per client address, 0 for no limit (100)",
                [](S& s, V v, V w) { s.http.ratePerSecond = ParseNumber<int>(v, w, 0, 1'000'000); }}},
      {"rate-burst", {"requests a client address may send at once (400)",
                      [](S& s, V v, V w) { s.http.rateBurst = ParseNumber<int>(v, w, 1, 1'000'000); }}},
      {"ipv6-prefix", {"IPv6 clients are counted per network of this many bits, 128 for each address (64)",
                       [](S& s, V v, V w) { s.http.ipv6PrefixLength = ParseNumber<int>(v, w, 1, 128); }}},
      {"send-buffer", {"bytes the kernel may queue for one connection's replies (131072)", [](S& s, V v, V w) {
                         s.http.sendBufferBytes = ParseNumber<std::size_t>(v, w, 4096, 64 * 1024 * 1024);
                       }}},
      {"trusted-proxy", {"comma-separated addresses whose X-Forwarded-For is believed (none)",
                         [](S& s, V v, V) { s.http.trustedProxies = SplitList(v); }}},
      {"header-timeout", {"seconds to receive a request's header (10)",
                          [](S& s, V v, V w) { s.http.headerTimeout = Seconds(v, w); }}},
      {"body-timeout", {"seconds to receive a body or send a reply (30)",
                        [](S& s, V v, V w) { s.http.bodyTimeout = Seconds(v, w); }}},
      {"idle-timeout", {"seconds a kept-alive connection may wait (30)",
                        [](S& s, V v, V w) { s.http.idleTimeout = Seconds(v, w); }}},
      {"list-cap", {"most records one GetScore.php answers (100)",
                    [](S& s, V v, V w) { s.service.limits.listCap = ParseNumber<std::int32_t>(v, w, 1, 10'000); }}},
      {"max-score", {"highest level a post may carry (1000000)", [](S& s, V v, V w) {
                       // The bound is the largest value the 32-bit field can hold; the same holds
                       // for the knife and avatar limits below.
                       s.service.limits.maxScore = ParseNumber<std::int32_t>(v, w, 0, 2'147'483'647);
                     }}},
      {"max-weapon", {"highest knife number of the game (" + std::to_string(kGameKnives - 1) + ", from its scene)", [](S& s, V v, V w) {
                        // Knife numbers start at 0, so the highest one is the count less one.
                        s.service.limits.maxWeapon = ParseNumber<std::int32_t>(v, w, 0, 2'147'483'647);
                      }}},
      {"avatars", {"number of built-in avatars of the game (" + std::to_string(kGameAvatars) + ", from its scene)", [](S& s, V v, V w) {
                     // With 0 the highest avatar number a post may carry is 0, which leaves only
                     // the own photo.
                     s.service.limits.builtInAvatars = ParseNumber<std::int32_t>(v, w, 0, 2'147'483'647);
                   }}},
      {"seconds-per-level", {"least playing time of one level: a record's level rises no faster since its "
                             "device's first post; 0 turns the limit off (" +
                                 std::to_string(kWorldBoardRiseLimit.secondsPerLevel) + ")",
                             [](S& s, V v, V w) { s.service.riseLimit.secondsPerLevel = ParseNumber<std::int64_t>(v, w, 0, 86'400); }}},
      {"first-post-levels", {"levels a device may post at once, beyond its clock (" +
                                 std::to_string(kWorldBoardRiseLimit.firstPostLevels) + ")",
                             [](S& s, V v, V w) {
                               s.service.riseLimit.firstPostLevels = ParseNumber<std::int32_t>(v, w, 1, 1'000'000);
                             }}},
      {"max-pending-posts", {"posts waiting for a commit before 503 (20000)",
                             [](S& s, V v, V w) { s.maxPendingPosts = ParseNumber<std::size_t>(v, w, 1, 10'000'000); }}},
      {"max-pending-uploads", {"photo uploads waiting for a check before 503 (64)", [](S& s, V v, V w) {
                                 s.uploads.maxQueued = ParseNumber<std::size_t>(v, w, 1, 100'000);
                               }}},
      {"max-pending-uploads-per-address", {"photo uploads waiting from one client address (8)", [](S& s, V v, V w) {
                                             s.uploads.maxQueuedPerAddress = ParseNumber<std::size_t>(v, w, 1, 100'000);
                                           }}},
      {"photo-workers", {"threads that check and store photos (2)",
                         [](S& s, V v, V w) { s.uploads.threads = ParseNumber<int>(v, w, 1, 64); }}},
      {"max-photo-scans", {"scans a photo may have (64)", [](S& s, V v, V w) {
                             s.service.photoLimits.maxScans = ParseNumber<int>(v, w, 1, 1'000'000);
                           }}},
      {"photo-decode-seconds", {"CPU seconds one photo's check may take (2)",
                                [](S& s, V v, V w) { s.service.photoLimits.maxDecodeCpu = Seconds(v, w); }}},
      {"accept-new-photo-names", {"\"yes\" to start on a store whose photo-name secret is lost, giving every "
                                  "photo a new address (no)",
                                  [](S& s, V v, V w) { s.acceptNewPhotoNames = YesOrNo(v, w); }}},
      {"web-root", {"folder of the built browser game to serve on the other GET paths (none)",
                    [](S& s, V v, V w) {
                      // Checked while parsing, so a wrong folder stops the start instead of
                      // showing up at the first request. A relative path is looked up from the
                      // current directory, and an empty value is refused.
                      if (!std::filesystem::is_directory(v)) throw std::invalid_argument(w + ": \"" + v + "\" is no folder");
                      s.service.webRoot = v;
                    }}},
      {"access-log", {"\"-\" for stderr, \"off\", or a file to append to (-)", [](S& s, V v, V) { s.accessLog = v; }}},
  };
  return table;
}

// "max-score" becomes ORCHARD_SCORE_MAX_SCORE. Renaming an option therefore renames its variable
// as well.
std::string VariableOf(const std::string& flag) {
  std::string name = "ORCHARD_SCORE_";
  for (char c : flag) name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name;
}

}  // namespace

// An explicit directory is taken as given, even when relative. Otherwise XDG_DATA_HOME decides,
// and HOME after it: with HOME=/home/u the result is /home/u/.local/share/orchard-score-server.
// Nothing is created here.
std::filesystem::path ResolveDataDir(const ServerSettings& settings) {
  if (!settings.dataDir.empty()) return settings.dataDir;
  // An empty or relative XDG_DATA_HOME is passed over in favour of HOME, whereas an unusable HOME
  // throws, as no further choice is left.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "orchard-score-server";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw std::invalid_argument("no data directory: set --data-dir, XDG_DATA_HOME or HOME");
  }
  return std::filesystem::path(home) / ".local" / "share" / "orchard-score-server";
}

// Arguments that are not options are appended to `positional`, which is not cleared first. When an
// option is given twice, the later one wins.
ServerSettings ParseSettings(const std::vector<std::string>& arguments, std::vector<std::string>& positional) {
  ServerSettings settings;
  for (const auto& [flag, setting] : Table()) {
    const std::string variable = VariableOf(flag);
    // A variable that is set but empty is still applied: it clears a text setting such as the
    // prefix and throws for a number. A bad variable throws even when an argument would have
    // replaced its value.
    if (const char* value = std::getenv(variable.c_str())) setting.apply(settings, value, variable);
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Arguments with a single dash, "-" included, count as positional.
    if (argument.rfind("--", 0) != 0) {
      positional.push_back(argument);
      continue;
    }
    std::string flag = argument.substr(2);
    std::string value;
    // Splits at the first "=" only, so a value may contain more of them, as a database address
    // with parameters does.
    if (const std::size_t equals = flag.find('='); equals != std::string::npos) {
      value = flag.substr(equals + 1);
      flag.resize(equals);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, which lets "--access-log -" work.
      // Advancing `i` keeps it from being read again as an argument of its own.
      value = arguments[++i];
    } else {
      throw std::invalid_argument("--" + flag + " needs a value");
    }
    auto found = Table().find(flag);
    if (found == Table().end()) throw std::invalid_argument("unknown option --" + flag + " (see --help)");
    found->second.apply(settings, value, "--" + flag);
  }
  return settings;
}

// Reads the same table as the parser, so a new entry shows up here by itself. The first line of an
// entry looks like "--port VALUE  (ORCHARD_SCORE_PORT)", with the help text indented on the next.
std::string SettingsHelp() {
  std::string help;
  for (const auto& [flag, setting] : Table()) {
    help += "  --" + flag + " VALUE  (" + VariableOf(flag) + ")\n      " + setting.help + "\n";
  }
  return help;
}

}  // namespace orchard::server
