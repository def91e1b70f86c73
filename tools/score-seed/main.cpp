// score-seed: fills the score store that orchard-score-server would open with the same settings
// (--data-dir for SQLite, --database postgresql://... for PostgreSQL) with a deterministic board.
//   score-seed [--players N] [--seed S] [--batch B] [server settings: --data-dir DIR | --database URL]
#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/ops/data_directory_lock.hpp"
#include "server/server_settings.hpp"
#include "server/store_opener.hpp"
#include "tools/score-seed/seed_players.hpp"

namespace {

using namespace orchard;

// The defaults quoted here repeat the initial values in SeedPlan, so a change to one needs the
// same change in the other.
constexpr const char* kUsage =
    "usage: score-seed [--players N] [--seed S] [--batch B] [--long-names] [--data-dir DIR | --database URL]\n"
    "  --players  players to create, \"seed-0\" .. \"seed-<N-1>\" (default 1000000)\n"
    "  --seed     board seed: the same seed and count always make the same board (default 1)\n"
    "  --batch    posts per store transaction (default 50000)\n"
    "  --long-names  36-character device ids and names of the most code points, for memory figures\n"
    "Other options are the server's own store settings (see orchard-score-server --help).\n";

// Parses the whole of `text` or throws. std::from_chars accepts no leading space or plus sign and
// reports overflow as an error. It stops at the first character that is no digit, so "12x" leaves
// `end` short of the text's end and is refused.
std::uint64_t ParseCount(const std::string& flag, const std::string& text, std::uint64_t lowest) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest) {
    throw std::invalid_argument(flag + ": \"" + text + "\" is not a whole number of at least " + std::to_string(lowest));
  }
  return value;
}

// Takes this tool's own flags out of `arguments`; the rest are the server's settings.
seed::SeedPlan ParsePlan(std::vector<std::string>& arguments) {
  seed::SeedPlan plan;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    if (flag == "--long-names") {
      plan.longNames = true;
      continue;
    }
    if (flag != "--players" && flag != "--seed" && flag != "--batch") {
      // Kept in the order given, since a server flag and its value pass through here on separate
      // turns.
      rest.push_back(flag);
      continue;
    }
    // Checked before the index moves on, so a flag in last place never reads past the end.
    if (i + 1 == arguments.size()) throw std::invalid_argument(flag + ": a value is missing");
    // Stepping `i` here consumes the value, so it is not looked at as a flag: "--players --seed"
    // fails in ParseCount.
    const std::string& value = arguments[++i];
    // Zero is allowed and commits nothing, because SeedStore's loop never starts.
    if (flag == "--players") plan.players = ParseCount(flag, value, 0);
    if (flag == "--seed") plan.seed = ParseCount(flag, value, 0);
    if (flag == "--batch") plan.batch = static_cast<std::size_t>(ParseCount(flag, value, 1));
  }
  // Replaced only after the loop, as `flag` and `value` refer into the old vector.
  arguments = std::move(rest);
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
  }
  try {
    const seed::SeedPlan plan = ParsePlan(arguments);
    std::vector<std::string> positional;
    const server::ServerSettings settings = server::ParseSettings(arguments, positional);
    if (!positional.empty()) throw std::invalid_argument("unexpected argument \"" + positional[0] + "\"");
    const std::filesystem::path dataDir = server::ResolveDataDir(settings);
    // SQLite: keep a server off the directory meanwhile (PostgreSQL takes concurrent writers).
    std::optional<server::DataDirectoryLock> lock;
    // Taken before the store opens and declared before it, so the store is destroyed first and the
    // lock is let go last.
    if (settings.database.empty()) lock.emplace(dataDir);
    std::unique_ptr<server::ScoreStore> store = server::OpenStore(settings, dataDir);
    std::cerr << "score-seed: " << plan.players << " players, seed " << plan.seed << ", into " << store->Describe()
              << std::endl;
    // Started once the store is open, so the times cover seeding alone.
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    seed::SeedStore(*store, plan, [&](std::uint64_t done) {
      // `done` grows by whole batches and may step over a multiple of 200,000. A remainder below
      // the batch size means this batch reached or crossed one: with batches of 30,000, 180,000
      // prints nothing and 210,000 leaves 10,000 and prints. The second test reports the last,
      // possibly partial, batch.
      if (done % 200'000 < plan.batch || done == plan.players) {
        std::cerr << "score-seed: " << done << " players (" << static_cast<long>(elapsed()) << " s)" << std::endl;
      }
    });
    std::cerr << "score-seed: done, " << plan.players << " players in " << elapsed() << " s" << std::endl;
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "score-seed: " << error.what() << std::endl;
    return 1;
  }
}
