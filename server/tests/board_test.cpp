// The in-memory board against a plain sort of the same records: ranks, positions, bands and ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <variant>

#include "server/board/board.hpp"
#include "server/board/level_count_tree.hpp"

namespace orchard::server {
namespace {

// Checks the board against answers worked out a simpler way: a brute-force count, a sorted copy of
// the records, or replies written by hand. Records go in through Apply, ApplyChanges, Load and
// Remove and come out as text from MyScoreReply and BandReply, mostly compared as whole strings,
// so a wrong order, field or separator fails. The random tests use fixed seeds, so a failure
// repeats on the next run.
TEST(LevelCountTree, CountsAboveMatchABruteForceCountOverTheWholeRange) {
  LevelCountTree tree;
  std::vector<std::int32_t> levels;
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    // One level in five is spread over 0 to 2147483646 and the rest fall in 0 to 199, so sparse
    // large levels and many repeats are both counted.
    const std::int32_t level = i % 5 == 0 ? static_cast<std::int32_t>(random() % 2147483647u) : static_cast<std::int32_t>(random() % 200);
    tree.Add(level, 1);
    levels.push_back(level);
    if (i % 3 == 0) {
      // The new level was pushed just before, so front() exists even at i = 0. The loop takes back
      // 667 of 2000 levels, leaving 1333.
      tree.Add(levels.front(), -1);
      levels.erase(levels.begin());
    }
  }
  // 199 and 200 border the dense levels; nothing can lie above 2147483647, so its count must be 0.
  for (std::int32_t probe : {0, 1, 50, 199, 200, 1'000'000, 2147483646, 2147483647}) {
    const auto above = std::count_if(levels.begin(), levels.end(), [&](std::int32_t l) { return l > probe; });
    EXPECT_EQ(tree.CountAbove(probe), above) << probe;
  }
  EXPECT_EQ(tree.Total(), static_cast<std::int64_t>(levels.size()));
}

class BoardTest : public ::testing::Test {
 protected:
  Board board_{PhotoNamer("a-test-secret-of-enough-length")};
};

// States of one player reaching the board out of order (a poll's snapshot applied after a newer own
// result): the board keeps the newest by change number; a store without numbers (0) applies in order.
struct OrderingCase {
  const char* what;
  std::vector<std::variant<PlayerRecord, RemovedPlayer>> steps;  // applied in this order
  const char* reply;                                             // MyScoreReply("d") afterwards
};

TEST_F(BoardTest, TheNewestStateOfAPlayerWinsWhateverOrderItArrivesIn) {
  // The change number also serves as the sequence.
  const auto record = [](const char* name, std::int32_t score, std::uint64_t change) {
    return PlayerRecord{"d", name, score, 0, 1, change, false, change};
  };
  // A removal's number counts too: after removal 5, record 3 is ignored but record 7 brings the
  // player back. Equal numbers let the later arrival win, as with A and B at 5.
  const OrderingCase cases[] = {
      {"a stale record after a newer one", {record("New", 9, 5), record("Old", 4, 3)}, "1;New;9;1;1"},
      {"records in order", {record("Old", 4, 3), record("New", 9, 5)}, "1;New;9;1;1"},
      {"one transaction's states in order", {record("A", 4, 5), record("B", 4, 5)}, "1;B;4;1;1"},
      {"a removal seen after a later re-post", {record("Back", 2, 7), RemovedPlayer{"d", 5}}, "1;Back;2;1;1"},
      {"an older state after a removal", {RemovedPlayer{"d", 5}, record("Old", 4, 3)}, "null"},
      {"a re-post after a removal", {RemovedPlayer{"d", 5}, record("Back", 2, 7), RemovedPlayer{"d", 5}},
       "1;Back;2;1;1"},
      {"no change numbers", {record("A", 9, 0), record("B", 3, 0)}, "1;B;3;1;1"},
      {"no change numbers, removed", {record("A", 9, 0), RemovedPlayer{"d"}}, "null"},
      {"no change numbers, back after removal", {RemovedPlayer{"d"}, record("A", 9, 0)}, "1;A;9;1;1"},
  };
  for (const OrderingCase& c : cases) {
    // A fresh board for each case, since a change number remembered for "d" would affect the next
    // one.
    Board board{PhotoNamer("a-test-secret-of-enough-length")};
    for (const auto& step : c.steps) {
      if (const auto* removal = std::get_if<RemovedPlayer>(&step)) {
        board.ApplyChanges(BoardChanges{{}, {*removal}, 0});
      } else {
        board.Apply(std::vector<PlayerRecord>{std::get<PlayerRecord>(step)});
      }
    }
    EXPECT_EQ(board.MyScoreReply("d"), c.reply) << c.what;
    // The band must agree with the player's own reply about whether anyone is left.
    EXPECT_EQ(*board.BandReply(BandQuery{30, 0, std::nullopt}) == kNoData, std::string(c.reply) == "null") << c.what;
  }
}

TEST_F(BoardTest, RepliesMatchASortedCopyAfterRandomChanges) {
  std::mt19937 random(11);
  std::map<std::string, PlayerRecord> truth;
  std::uint64_t sequence = 1;
  for (int i = 0; i < 3000; ++i) {
    const std::string device = "d" + std::to_string(random() % 400);
    PlayerRecord& record = truth[device];
    const std::int32_t score = static_cast<std::int32_t>(random() % 30);
    // An empty device marks an entry just made by truth[device], so a first record is taken
    // whatever its score.
    if (record.device.empty() || score > record.score) {
      record = PlayerRecord{device, "n" + device, score, 1, 2, sequence, false};
    }
    ++sequence;
    board_.Apply(std::vector<PlayerRecord>{record});
  }
  std::vector<PlayerRecord> sorted;
  for (const auto& [device, record] : truth) sorted.push_back(record);
  std::sort(sorted.begin(), sorted.end(), [](const PlayerRecord& a, const PlayerRecord& b) {
    // Each stored record has its own sequence, so this order has no ties left for std::sort to
    // arrange freely.
    if (a.score != b.score) return a.score > b.score;
    return a.sequence < b.sequence;
  });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const PlayerRecord& r = sorted[i];
    // Equal scores share a rank but not a position: scores 9, 9, 7 have positions 1, 2, 3 and
    // ranks 1, 1, 3.
    const auto rank = 1 + std::count_if(sorted.begin(), sorted.end(), [&](const PlayerRecord& o) { return o.score > r.score; });
    EXPECT_EQ(board_.MyScoreReply(r.device), std::to_string(i + 1) + ";" + r.name + ";" + std::to_string(r.score) + ";" +
                                                  std::to_string(rank) + ";2");
  }
  // A band: scores in [10, 20), at most 7, positions on the whole board.
  std::string expected;
  int listed = 0;
  for (std::size_t i = 0; i < sorted.size() && listed < 7; ++i) {
    if (sorted[i].score < 10 || sorted[i].score >= 20) continue;
    if (listed++ > 0) expected += "\n";
    // Band rows carry no rank: the 1 and 2 are the record's own fields, followed by the photo
    // name.
    expected += std::to_string(i + 1) + ";" + sorted[i].name + ";" + std::to_string(sorted[i].score) + ";1;2;" +
                board_.Namer().NameFor(sorted[i].device);
  }
  EXPECT_EQ(*board_.BandReply(BandQuery{7, 10, 20}), expected);
  // Loading the same records from scratch gives the same board.
  Board loaded(PhotoNamer("a-test-secret-of-enough-length"));
  loaded.Load(sorted);
  // Photo names match only because both boards' namers have the same secret.
  EXPECT_EQ(*loaded.BandReply(BandQuery{100, 0, std::nullopt}), *board_.BandReply(BandQuery{100, 0, std::nullopt}));
}

TEST_F(BoardTest, CachedBandRepliesFollowEveryChange) {
  board_.Apply(std::vector<PlayerRecord>{{"a", "A", 5, 0, 1, 1, false}});
  const std::string first = *board_.BandReply(BandQuery{30, 0, 100});
  EXPECT_EQ(*board_.BandReply(BandQuery{30, 0, 100}), first);
  board_.Apply(std::vector<PlayerRecord>{{"b", "B", 6, 0, 1, 2, false}});
  EXPECT_NE(*board_.BandReply(BandQuery{30, 0, 100}), first);
  board_.Remove(RemovedPlayer{"b"});
  const std::shared_ptr<const std::string> kept = board_.BandReply(BandQuery{30, 0, 100});
  EXPECT_EQ(*kept, first);
  board_.ApplyChanges(BoardChanges{});
  // This compares pointers, not text: the very same string must come back. Holding kept also stops
  // a new reply from reusing its address.
  EXPECT_EQ(board_.BandReply(BandQuery{30, 0, 100}), kept) << "a poll with nothing new keeps the kept reply";
}

// "b" is loaded first, yet "a" takes position 1; both keep rank 1 because their scores are equal.
TEST_F(BoardTest, EqualSequencesFallBackToTheDevice) {
  board_.Load({{"b", "B", 5, 0, 1, 1, false}, {"a", "A", 5, 0, 1, 1, false}});
  EXPECT_EQ(board_.MyScoreReply("a"), "1;A;5;1;1");
  EXPECT_EQ(board_.MyScoreReply("b"), "2;B;5;1;1");
}

}  // namespace
}  // namespace orchard::server
