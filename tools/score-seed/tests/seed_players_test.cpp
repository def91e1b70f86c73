// The seeded board: the same for the same seed, shaped like a real board, and written to a real store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "server/protocol/game_counts.hpp"
#include "server/protocol/name_cleaner.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/store/sqlite/sqlite_store.hpp"
#include "tools/score-seed/seed_players.hpp"

namespace orchard::seed {
namespace {

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so each character counts
// once by its lead byte. The three-byte filler that LongNamed appends adds one. The mask also
// works where char is signed.
std::size_t CodePoints(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(SeedPlayersTest, APlayerDependsOnlyOnTheSeedAndItsIndex) {
  const server::ScorePost player = SeededPlayer(7, 123456);
  EXPECT_EQ(player.device, "seed-123456");
  const server::ScorePost again = SeededPlayer(7, 123456);
  EXPECT_EQ(std::tie(player.name, player.score, player.weapon, player.avatar),
            std::tie(again.name, again.score, again.weapon, again.avatar));
  int differentLevels = 0;
  // Each comparison adds 0 or 1. The bar is 50 and not 100 because two seeds can give a player the
  // same level by chance, with most levels packed between 1 and 99.
  for (std::uint64_t i = 0; i < 100; ++i) differentLevels += SeededPlayer(7, i).score != SeededPlayer(8, i).score;
  EXPECT_GT(differentLevels, 50) << "another seed makes another board";
}

TEST(SeedPlayersTest, LongNamedPlayersHaveTheWidestIdsAndNamesAPostCanCarry) {
  std::set<std::string> devices;
  // One to seven digits, since the index opens the name and the filler must make up a different
  // length each time.
  for (std::uint64_t index : {0ull, 7ull, 123456ull, 9'999'999ull}) {
    const server::ScorePost player = LongNamed(SeededPlayer(1, index), index);
    EXPECT_EQ(player.device.size(), 36u) << player.device;
    EXPECT_TRUE(server::IsDeviceId(player.device)) << player.device;
    EXPECT_EQ(server::CleanName(player.name), player.name) << "a name the server keeps as it is";
    EXPECT_EQ(CodePoints(player.name), server::kMaxNameCodePoints) << player.name;
    // LongNamed replaces only the device and the name, so the level must stay that of the plain
    // player.
    EXPECT_EQ(player.score, SeededPlayer(1, index).score);
    devices.insert(player.device);
  }
  EXPECT_EQ(devices.size(), 4u);
}

TEST(SeedPlayersTest, MostPlayersAreBelowLevelOneHundredWithALongTailAboveOneThousandAndShowOnlyWhatTheGameCan) {
  constexpr int kPlayers = 200'000;
  int below100 = 0, above1000 = 0, above100000 = 0;
  std::set<std::int32_t> tailLevels, avatars, knives;
  for (int i = 0; i < kPlayers; ++i) {
    const server::ScorePost player = SeededPlayer(1, static_cast<std::uint64_t>(i));
    // ASSERT stops at the first bad player instead of repeating the failure up to 200,000 times.
    ASSERT_GE(player.score, 1);
    ASSERT_LE(player.score, kMaxSeededLevel);
    ASSERT_GE(player.avatar, 1) << "a built-in avatar";
    ASSERT_LE(player.avatar, server::kGameAvatars) << "an avatar the game can show";
    // Knives count from 0 and avatars from 1, hence the strict upper bound for one and the
    // inclusive bound for the other.
    ASSERT_GE(player.weapon, 0);
    ASSERT_LT(player.weapon, server::kGameKnives) << "a knife the game can show";
    avatars.insert(player.avatar);
    knives.insert(player.weapon);
    below100 += player.score < 100;
    above1000 += player.score >= 1000;
    above100000 += player.score >= 100'000;
    if (player.score >= 1000) tailLevels.insert(player.score);
  }
  // SeededLevel puts 85% of players in the lowest band, about 170,000 here, against a bar of
  // 160,000.
  EXPECT_GT(below100, kPlayers * 8 / 10);
  // The tail is 3%, about 6,000 players, against a bar of 4,000.
  EXPECT_GT(above1000, kPlayers / 50);
  // About 0.4% of the tail gets this far (100 to the power -1.2), so some 24 players are expected.
  EXPECT_GT(above100000, 0);
  EXPECT_EQ(avatars.size(), static_cast<std::size_t>(server::kGameAvatars)) << "every built-in avatar is seeded";
  EXPECT_EQ(knives.size(), static_cast<std::size_t>(server::kGameKnives)) << "every knife is seeded";
  EXPECT_GT(tailLevels.size(), static_cast<std::size_t>(above1000) / 2) << "the tail is spread, not stacked";
}

TEST(SeedPlayersTest, SeedingAStoreTwiceLeavesTheSameBoard) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("score-seed-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block destroys the store before its directory is removed.
    server::SqliteStore store(dir);
    std::vector<std::uint64_t> progress;
    SeedStore(store, SeedPlan{2500, 3, 1000}, [&](std::uint64_t done) { progress.push_back(done); });
    // Totals so far, not batch sizes: the third batch holds only the 500 left over.
    EXPECT_EQ(progress, (std::vector<std::uint64_t>{1000, 2000, 2500}));
    const std::vector<server::PlayerRecord> first = store.LoadBoard();
    SeedStore(store, SeedPlan{2500, 3, 1000});
    std::vector<server::PlayerRecord> second = store.LoadBoard();
    ASSERT_EQ(second.size(), 2500u);
    EXPECT_EQ(second, first);
    for (const server::PlayerRecord& record : second) {
      // Skips the five characters of "seed-", so "seed-42" gives 42 and the check does not rely on
      // the order of the board.
      const std::uint64_t index = std::stoull(record.device.substr(5));
      EXPECT_EQ(record.score, SeededPlayer(3, index).score);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orchard::seed
