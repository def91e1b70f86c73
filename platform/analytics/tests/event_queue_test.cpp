// The retry queue: what it holds survives the process, past its bound the oldest go with a counted and
// logged drop, an event is held once, and a damaged file is kept aside instead of stopping the game.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/analytics/event_queue.hpp"

namespace orchard {
namespace {

EventRecord Numbered(int n) {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", n);
  return {id, "2026-12-24T10:00:00.000Z", kAppEventKind, "game_start", std::nullopt, std::nullopt, n};
}

class EventQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) / "orchard_event_queue" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  std::unique_ptr<EventQueue> Open(std::size_t capacity = kEventQueueCapacity) {
    return std::make_unique<EventQueue>(file(), [this](const std::string& line) { logs_.push_back(line); }, capacity);
  }
  std::filesystem::path file() const { return dir_ / "events-queue.sqlite"; }
  static std::vector<int> Levels(const std::vector<EventRecord>& events) {
    std::vector<int> levels;
    for (const EventRecord& event : events) levels.push_back(*event.level);
    return levels;
  }

  std::filesystem::path dir_;
  std::vector<std::string> logs_;
};

TEST_F(EventQueueTest, EventsWaitingWhenTheGameStopsAreThereWhenItStartsAgain) {
  // Three events queued offline, the process ends, a new one opens the queue and removes what it delivers.
  Open()->Push(Numbered(1));
  {
    auto queue = Open();
    queue->Push(Numbered(2));
    queue->Push(Numbered(3));
    queue->Push(Numbered(2));  // the same event again is held once
  }
  auto queue = Open();
  EXPECT_EQ(queue->size(), 3u);
  const std::vector<EventRecord> oldest = queue->Oldest(2);
  EXPECT_EQ(Levels(oldest), (std::vector<int>{1, 2}));
  EXPECT_EQ(oldest[1], Numbered(2));
  queue->Remove(oldest);
  EXPECT_EQ(Levels(queue->Oldest(10)), (std::vector<int>{3}));
}

TEST_F(EventQueueTest, PastTheBoundTheOldestAreDroppedCountedAndLogged) {
  // A device offline long enough to pass the bound (3 here, 10 000 in the game) keeps the newest events.
  auto queue = Open(3);
  for (int n = 1; n <= 3; ++n) queue->Push(Numbered(n));
  EXPECT_EQ(queue->dropped(), 0);
  EXPECT_TRUE(logs_.empty());
  queue->Push(Numbered(4));
  queue->Push(Numbered(5));
  EXPECT_EQ(queue->size(), 3u);
  EXPECT_EQ(Levels(queue->Oldest(10)), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(queue->dropped(), 2);
  ASSERT_EQ(logs_.size(), 2u);
  EXPECT_NE(logs_.back().find("dropped the 1 oldest, 2 dropped in all"), std::string::npos) << logs_.back();
  queue.reset();
  EXPECT_EQ(Open(3)->dropped(), 2) << "the count is kept with the queue";
}

TEST_F(EventQueueTest, ADamagedQueueFileIsKeptAsideAndAFreshQueueStarts) {
  std::ofstream(file()) << "this is not an SQLite database, but it is long enough to look like a header of one....";
  auto queue = Open();
  queue->Push(Numbered(1));
  EXPECT_EQ(queue->size(), 1u);
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("is damaged"), std::string::npos) << logs_[0];
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    kept += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace orchard
