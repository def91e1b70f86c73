// The players of a seeded board: what player i of seed s looks like depends only on (s, i), so a
// benchmark can name any seeded player ("seed-<i>") and a board of N players is always the same.
//
// Levels follow the shape of a real game's board: most players below level 100, fewer up to 1000 and a
// long tail above it (up to `kMaxSeededLevel`, the server's default score cap).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/store/score_store.hpp"

namespace orchard::seed {

inline constexpr std::int32_t kMaxSeededLevel = 1'000'000;

// The device id of seeded player `index`: "seed-<index>".
std::string SeededDevice(std::uint64_t index);

// The post that creates seeded player `index` of board `seed`.
server::ScorePost SeededPlayer(std::uint64_t seed, std::uint64_t index);

struct SeedPlan {
  std::uint64_t players = 1'000'000;
  std::uint64_t seed = 1;
  std::size_t batch = 50'000;  // posts per store transaction
  // Device ids of 36 characters (the form of a UUID) and names of the most code points (each of three
  // bytes), instead of "seed-N" and "Player N": the board's memory at its widest.
  bool longNames = false;
};

// Player `index` of SeededPlayer with the long device id and name of SeedPlan::longNames.
server::ScorePost LongNamed(server::ScorePost post, std::uint64_t index);

// Commits players 0 .. plan.players-1 to `store` in transactions of `plan.batch` posts, calling
// `progress(committedSoFar)` after each. Seeding a store again only repeats the same posts (levels never
// drop), so a stopped run can simply be run again. Throws server::StoreError from the store.
void SeedStore(server::ScoreStore& store, const SeedPlan& plan,
               const std::function<void(std::uint64_t)>& progress = {});

}  // namespace orchard::seed
