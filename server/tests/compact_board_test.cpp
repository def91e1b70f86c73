// The board's compact storage: strings in paged arenas, the open-addressing table of devices, loading
// page by page from a real store, and the board's replies where players leave, come back and change.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/board/board.hpp"
#include "server/board/index_table.hpp"
#include "server/board/read_ahead.hpp"
#include "server/board/string_arena.hpp"
#include "server/protocol/name_cleaner.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/tests/server_fixture.hpp"
#include "server/tests/store_cases.hpp"

namespace orchard::server {
namespace {

TEST(StringArena, StringsStayReadableAsTheArenaGrowsPageByPage) {
  StringArena arena(8);  // 256-byte pages
  std::vector<std::pair<std::uint32_t, std::string>> held;
  std::mt19937 random(3);
  for (int i = 0; i < 400; ++i) {
    // Lengths around 127/128 take a one- and a two-byte length prefix; 0 is an empty name.
    const std::size_t length = i % 50 == 0 ? 0 : (i % 7 == 0 ? 127 + random() % 3 : random() % 40);
    std::string text(length, static_cast<char>('a' + i % 26));
    if (!text.empty()) text.front() = static_cast<char>('0' + i % 10);
    held.emplace_back(arena.Add(text), text);
  }
  EXPECT_GT(held.back().first, 40u * 256u) << "offsets run past many pages";
  for (const auto& [offset, text] : held) ASSERT_EQ(arena.At(offset), text) << offset;
  EXPECT_THROW(arena.Add(std::string(255, 'x')), std::length_error) << "a string longer than a page";
}

TEST(StringArena, AnOverwriteTakesOnlyWhatFitsInPlace) {
  StringArena arena;
  const std::uint32_t first = arena.Add("Longname");
  const std::uint32_t second = arena.Add("next");
  EXPECT_TRUE(arena.Overwrite(first, "Short"));
  EXPECT_EQ(arena.At(first), "Short");
  EXPECT_FALSE(arena.Overwrite(first, "Much longer"));
  EXPECT_EQ(arena.At(first), "Short");
  EXPECT_EQ(arena.At(second), "next") << "the neighbour is untouched";
}

// Hashes that force every key, or every other key, onto one run of slots.
struct OneSlotHash {
  std::size_t operator()(std::string_view) const { return 5; }
};
struct TwoSlotHash {
  std::size_t operator()(std::string_view key) const { return key.size() % 2 == 0 ? 3 : ~std::size_t{0}; }
};

// Keys from a vector by index, as the board gives them from its arena.
struct KeysByIndex {
  const std::vector<std::string>* keys;
  std::string_view operator()(std::uint32_t index) const { return (*keys)[index]; }
};

template <typename Hash>
void ChurnAgainstAMap(const char* what) {
  SCOPED_TRACE(what);
  IndexTable<Hash> table;
  std::vector<std::string> keys;
  std::map<std::string, std::uint32_t> truth;
  std::mt19937 random(17);
  for (int step = 0; step < 3000; ++step) {
    // Keys that are prefixes of each other: "k1", "k12", "k123", ...
    const std::string key = "k" + std::string("123456789").substr(0, random() % 9) + std::to_string(random() % 40);
    const KeysByIndex keyOf{&keys};
    if (auto found = truth.find(key); found != truth.end() && random() % 2 == 0) {
      table.Erase(key, keyOf);
      truth.erase(found);
    } else if (found == truth.end()) {
      keys.push_back(key);
      const auto index = static_cast<std::uint32_t>(keys.size() - 1);
      table.Insert(key, index, keyOf);
      truth.emplace(key, index);
    }
    if (step % 100 != 0) continue;
    for (const std::string& known : keys) {
      const auto expected = truth.find(known);
      ASSERT_EQ(table.Find(known, keyOf), expected == truth.end() ? table.kNone : expected->second) << known;
    }
    ASSERT_EQ(table.Size(), truth.size());
  }
  EXPECT_GT(table.Capacity(), 16u) << "the table grew";
}

TEST(IndexTable, FindsWhatIsHeldThroughGrowthRemovalsAndCollisions) {
  ChurnAgainstAMap<std::hash<std::string_view>>("the board's hash");
  ChurnAgainstAMap<OneSlotHash>("every key on one slot");
  ChurnAgainstAMap<TwoSlotHash>("two runs, one wrapping past the end");
}

TEST(IndexTable, ReservedRoomTakesTheKeysWithoutGrowing) {
  IndexTable<> table;
  std::vector<std::string> keys;
  table.Reserve(1000, KeysByIndex{&keys});
  const std::size_t capacity = table.Capacity();
  for (std::uint32_t i = 0; i < 1000; ++i) {
    keys.push_back("device-" + std::to_string(i));
    table.Insert(keys.back(), i, KeysByIndex{&keys});
  }
  EXPECT_EQ(table.Capacity(), capacity);
  EXPECT_EQ(table.Find("device-999", KeysByIndex{&keys}), 999u);
}

TEST(ReadAhead, HandsOverEveryPageInOrderAndPassesFailuresOn) {
  const auto pages = [](int count, bool failAtEnd) {
    return [=](const RecordPages& sink) {
      for (int i = 0; i < count; ++i) {
        const PlayerRecord record{"d" + std::to_string(i), "n", i, 0, 1, 1, false};
        sink(std::span<const PlayerRecord>(&record, 1));
      }
      if (failAtEnd) throw StoreError("the store went away");
    };
  };
  std::vector<std::string> taken;
  ReadAhead(pages(50, false), [&](std::span<const PlayerRecord> page) { taken.push_back(page[0].device); });
  ASSERT_EQ(taken.size(), 50u);
  EXPECT_EQ(taken[49], "d49");

  taken.clear();
  EXPECT_THROW(ReadAhead(pages(3, true), [&](std::span<const PlayerRecord> page) { taken.push_back(page[0].device); }),
               StoreError);
  EXPECT_EQ(taken.size(), 3u) << "the pages before the failure are taken";

  // The taker failing stops a reader that has far more to give (it would block for ever otherwise).
  EXPECT_THROW(ReadAhead(pages(100000, false), [](std::span<const PlayerRecord>) { throw std::length_error("full"); }),
               std::length_error);
}

class CompactBoardTest : public ::testing::Test {
 protected:
  static PlayerRecord Record(std::string device, std::string name, std::int32_t score, std::uint64_t sequence) {
    return PlayerRecord{std::move(device), std::move(name), score, 2, 3, sequence, false};
  }
  void Apply(const PlayerRecord& record) { board_.Apply(std::vector<PlayerRecord>{record}); }
  std::string Band() { return *board_.BandReply(BandQuery{100, 0, std::nullopt}); }
  std::string Photo(const std::string& device) { return board_.Namer().NameFor(device); }

  Board board_{PhotoNamer("a-test-secret-of-enough-length")};
};

TEST_F(CompactBoardTest, AnIdThatIsAPrefixOfAnotherIsAPlayerOfItsOwn) {
  // "dev", "dev1" and "dev12" post, then "dev1" leaves: the others keep their own records.
  Apply(Record("dev", "A", 5, 1));
  Apply(Record("dev1", "B", 7, 2));
  Apply(Record("dev12", "C", 6, 3));
  EXPECT_EQ(board_.MyScoreReply("dev"), "3;A;5;3;3");
  EXPECT_EQ(board_.MyScoreReply("dev1"), "1;B;7;1;3");
  board_.Remove(RemovedPlayer{"dev1"});
  EXPECT_EQ(board_.MyScoreReply("dev1"), "null");
  EXPECT_EQ(board_.MyScoreReply("de"), "null");
  EXPECT_EQ(Band(), "1;C;6;2;3;" + Photo("dev12") + "\n2;A;5;2;3;" + Photo("dev"));
}

TEST_F(CompactBoardTest, APlayerWhoLeavesAndAnotherWhoComesShowTheirOwnPhotoNames) {
  // "a" is listed (its photo name made), leaves, and "b" takes its place on the board; then "a" is back.
  Apply(Record("a", "A", 9, 1));
  EXPECT_EQ(Band(), "1;A;9;2;3;" + Photo("a"));
  board_.Remove(RemovedPlayer{"a"});
  Apply(Record("b", "B", 9, 2));
  EXPECT_EQ(Band(), "1;B;9;2;3;" + Photo("b"));
  Apply(Record("a", "A again", 4, 3));
  EXPECT_EQ(Band(), "1;B;9;2;3;" + Photo("b") + "\n2;A again;4;2;3;" + Photo("a"));
  EXPECT_EQ(board_.Size(), 2u);
}

TEST_F(CompactBoardTest, LongestIdsAndNamesAndChangingNamesComeBackWhole) {
  // The longest device id, and a name of the most code points, each of four bytes; then shorter and
  // longer names in turn for one player.
  const std::string device(kMaxDeviceLength, 'D');
  std::string longest;
  for (std::size_t i = 0; i < kMaxNameCodePoints; ++i) longest += "\xF0\x9F\x8D\x8E";  // U+1F34E
  Apply(Record(device, longest, 3, 1));
  EXPECT_EQ(board_.MyScoreReply(device), "1;" + longest + ";3;1;3");
  EXPECT_EQ(Band(), "1;" + longest + ";3;2;3;" + Photo(device));
  for (const std::string& name : std::vector<std::string>{"Al", "Alexandra", "Bo", longest, ""}) {
    Apply(Record(device, name, 3, 1));
    EXPECT_EQ(board_.MyScoreReply(device), "1;" + name + ";3;1;3") << name;
  }
}

class BoardLoadTest : public ::testing::TestWithParam<testing::StoreCase> {};

TEST_P(BoardLoadTest, ABoardLoadedPageByPageFromTheStoreIsTheBoardOfAllItsRecords) {
  // More records than a page of the store's load: the board built from the pages equals one built from
  // every record at once.
  if (!GetParam().skipReason.empty()) ORCHARD_SKIP_OR_FAIL_IN_CI(GetParam().skipReason);
  testing::TemporaryDirectory dir;
  std::unique_ptr<ScoreStore> store = GetParam().factory(ServerSettings{}, dir.Path());
  std::vector<ScorePost> posts;
  for (int i = 0; i < 12000; ++i) posts.push_back({"p" + std::to_string(i), "N" + std::to_string(i % 97), i % 50, 1, 2});
  store->CommitPostsWithoutLimit(posts);
  const PhotoNamer namer(store->PhotoNameSecret());
  Board paged(namer), whole(namer);
  paged.LoadFrom(*store);
  whole.Load(store->LoadBoard());
  ASSERT_EQ(paged.Size(), 12000u);
  const BandQuery everyone{12000, 0, std::nullopt};
  EXPECT_EQ(*paged.BandReply(everyone), *whole.BandReply(everyone));
  EXPECT_EQ(paged.MyScoreReply("p4321"), whole.MyScoreReply("p4321"));
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardLoadTest, ::testing::ValuesIn(testing::TestStores()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orchard::server
