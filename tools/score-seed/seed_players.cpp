#include "tools/score-seed/seed_players.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "server/protocol/game_counts.hpp"
#include "server/protocol/name_cleaner.hpp"

namespace orchard::seed {
namespace {

// SplitMix64: a counter-based generator, so player i needs no state from players before it, and the
// same on every platform (unlike the standard library's distributions).
std::uint64_t Mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// A uniform number in [0, 1) from the top 53 bits.
double Unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

std::int32_t SeededLevel(std::uint64_t a, std::uint64_t b) {
  const double band = Unit(a), within = Unit(b);
  // Squared: within each band, lower levels are more common.
  if (band < 0.85) return 1 + static_cast<std::int32_t>(99 * within * within);
  if (band < 0.97) return 100 + static_cast<std::int32_t>(900 * within * within);
  // Pareto tail from level 1000 (shape 1.2): a few players reach levels in the hundreds of thousands.
  const double level = 1000.0 * std::pow(1.0 - within, -1.0 / 1.2);
  return static_cast<std::int32_t>(std::min(level, static_cast<double>(kMaxSeededLevel)));
}

}  // namespace

std::string SeededDevice(std::uint64_t index) { return "seed-" + std::to_string(index); }

server::ScorePost SeededPlayer(std::uint64_t seed, std::uint64_t index) {
  const std::uint64_t base = Mix(seed) ^ (index * 0xD1B54A32D192ED03ull);
  const std::uint64_t a = Mix(base), b = Mix(base + 1), c = Mix(base + 2);
  // Only knives and built-in avatars the game can show: one avatar beyond them stops every board there.
  const auto knives = static_cast<std::uint64_t>(server::kGameKnives);
  const auto avatars = static_cast<std::uint64_t>(server::kGameAvatars);
  return server::ScorePost{SeededDevice(index), "Player " + std::to_string(index), SeededLevel(a, b),
                           static_cast<std::int32_t>(c % knives), static_cast<std::int32_t>(1 + (c >> 8) % avatars)};
}

server::ScorePost LongNamed(server::ScorePost post, std::uint64_t index) {
  char device[37];
  const std::uint64_t high = Mix(index), low = Mix(~index);
  std::snprintf(device, sizeof device, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>(high >> 16) & 0xFFFF, static_cast<unsigned>(high) & 0xFFFF,
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFF));
  post.device = device;
  post.name = std::to_string(index);
  for (std::size_t points = post.name.size(); points < server::kMaxNameCodePoints; ++points) post.name += "\u679C";
  return post;
}

void SeedStore(server::ScoreStore& store, const SeedPlan& plan, const std::function<void(std::uint64_t)>& progress) {
  const std::size_t batch = std::max<std::size_t>(plan.batch, 1);
  std::vector<server::ScorePost> posts;
  posts.reserve(batch);
  for (std::uint64_t next = 0; next < plan.players;) {
    posts.clear();
    for (; next < plan.players && posts.size() < batch; ++next) {
      server::ScorePost post = SeededPlayer(plan.seed, next);
      posts.push_back(plan.longNames ? LongNamed(std::move(post), next) : std::move(post));
    }
    store.CommitPostsWithoutLimit(posts);
    if (progress) progress(next);
  }
}

}  // namespace orchard::seed
