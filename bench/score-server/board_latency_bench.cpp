// bench-score-board [PLAYERS] [SAMPLES]: the latency of the board's rank ("GetMyScore.php") and band
// ("GetScore.php") queries, each timed on its own, on a seeded board (the same board score-seed writes).
// Bands are timed both from the reply cache and rebuilt after a board change, which is what a busy
// server mostly sees. Prints p50, p99, p99.9 and the maximum of each, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/board/board.hpp"
#include "tools/score-seed/seed_players.hpp"

namespace {

using namespace orchard;
using Clock = std::chrono::steady_clock;

struct Splitmix {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

void Report(const char* what, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  auto at = [&](double share) { return micros[static_cast<std::size_t>(share * static_cast<double>(micros.size() - 1))]; };
  std::printf("%-34s n=%-7zu p50=%8.2f us  p99=%8.2f us  p99.9=%8.2f us  max=%8.2f us\n", what, micros.size(),
              at(0.5), at(0.99), at(0.999), micros.back());
}

template <typename Work>
double Time(Work&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::uint64_t Argument(int argc, char** argv, int index, std::uint64_t fallback) {
  if (argc <= index) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(argv[index], &end, 10);
  if (*end != '\0' || value == 0) {
    std::fprintf(stderr, "bench-score-board: argument %d (\"%s\") is not a positive whole number\n", index, argv[index]);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t players = Argument(argc, argv, 1, 1'000'000);
  const std::size_t samples = Argument(argc, argv, 2, 20'000);
  constexpr std::uint64_t kSeed = 1;

  std::vector<server::PlayerRecord> records;
  records.reserve(players);
  for (std::uint64_t i = 0; i < players; ++i) {
    const server::ScorePost post = seed::SeededPlayer(kSeed, i);
    records.push_back({post.device, post.name, post.score, post.weapon, post.avatar, i + 1, false});
  }
  server::Board board(server::PhotoNamer(std::string(32, 'k')));
  const double loadMicros = Time([&] { board.Load(records); });
  std::printf("board of %zu players loaded in %.2f s\n", board.Size(), loadMicros / 1e6);

  // The game's bands (limit 30) and the top-1 widget.
  const server::BandQuery bands[] = {{30, 1000, std::nullopt}, {30, 500, 1000}, {30, 100, 500}, {30, 0, 100},
                                     {1, 0, std::nullopt}};
  Splitmix random{42};
  std::vector<double> rank, bandWarm, bandRebuilt, apply;
  std::uint64_t sequence = players + 1;
  std::size_t replyBytes = 0;
  for (std::size_t i = 0; i < samples; ++i) {
    const std::string device = seed::SeededDevice(random.Next() % players);
    rank.push_back(Time([&] { replyBytes += board.MyScoreReply(device).size(); }));

    // A post: a player rises by one level, which empties the reply cache.
    server::PlayerRecord changed = records[random.Next() % players];
    changed.score += 1;
    changed.sequence = sequence++;
    apply.push_back(Time([&] { board.Apply(std::span<const server::PlayerRecord>(&changed, 1)); }));

    const server::BandQuery& band = bands[random.Next() % std::size(bands)];
    bandRebuilt.push_back(Time([&] { replyBytes += board.BandReply(band)->size(); }));
    bandWarm.push_back(Time([&] { replyBytes += board.BandReply(band)->size(); }));
  }
  Report("rank (GetMyScore reply)", rank);
  Report("band rebuilt after a change", bandRebuilt);
  Report("band from the reply cache", bandWarm);
  Report("board change (Apply one record)", apply);
  std::printf("(%zu reply bytes built)\n", replyBytes);
  return 0;
}
