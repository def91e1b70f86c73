// The photo queue: who is served next, how much of it one address may take, and how it stops.
#include "server/photos/upload_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/wait_until.hpp"

namespace orchard::server {
namespace {

using Submit = UploadQueue::Submit;

// Records the order in which tasks ran and whether each was told to stop.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> entries;
  std::size_t Count() {
    std::lock_guard lock(mutex);
    return entries.size();
  }
  UploadQueue::Task Note(std::string name) {
    return [this, name](const std::atomic<bool>& stopping) {
      std::lock_guard lock(mutex);
      entries.push_back(name + (stopping ? " refused" : ""));
    };
  }
};

// A task that holds the queue's one thread until released (or until the queue stops).
struct Gate {
  void Occupy(UploadQueue& queue, const std::string& address) {
    EXPECT_EQ(queue.Post(address, Hold()), Submit::kQueued);
    started.get_future().wait();
  }
  std::promise<void> started;
  std::promise<void> release;
  UploadQueue::Task Hold() {
    return [this, released = release.get_future().share()](const std::atomic<bool>& stopping) {
      started.set_value();
      while (!stopping && released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      }
    };
  }
};

TEST(UploadQueue, AnotherAddressIsServedBeforeTheQueuedFilesOfABusyOne) {
  Journal journal;
  Gate gate;
  UploadQueue queue({1, 64, 8});
  gate.Occupy(queue, "abuser");
  for (const char* name : {"abuser 2", "abuser 3", "abuser 4"}) ASSERT_EQ(queue.Post("abuser", journal.Note(name)), Submit::kQueued);
  ASSERT_EQ(queue.Post("honest", journal.Note("honest")), Submit::kQueued);
  ASSERT_EQ(queue.Post("abuser", journal.Note("abuser 5")), Submit::kQueued);
  ASSERT_EQ(queue.Post("late", journal.Note("late")), Submit::kQueued);
  gate.release.set_value();
  EXPECT_TRUE(orchard::testing::WaitUntil([&] { return journal.Count() == 6; }));
  queue.Stop();
  const std::vector<std::string> expected = {"honest", "late", "abuser 2", "abuser 3", "abuser 4", "abuser 5"};
  EXPECT_EQ(journal.entries, expected);
}

// With two threads, a slow check of one address leaves the other thread to everyone else.
TEST(UploadQueue, OneAddressNeverHoldsEveryThread) {
  Journal journal;
  Gate gate;
  UploadQueue queue({2, 64, 8});
  gate.Occupy(queue, "abuser");
  ASSERT_EQ(queue.Post("abuser", journal.Note("abuser 2")), Submit::kQueued);
  ASSERT_EQ(queue.Post("honest", journal.Note("honest")), Submit::kQueued);
  EXPECT_TRUE(orchard::testing::WaitUntil([&] { return journal.Count() > 0; }));
  {
    std::lock_guard lock(journal.mutex);
    EXPECT_EQ(journal.entries, std::vector<std::string>{"honest"}) << "the abuser's second file waits for its first";
  }
  gate.release.set_value();
  queue.Stop();
}

TEST(UploadQueue, OneAddressGetsOnlyItsShareOfTheQueue) {
  Journal journal;
  Gate gate;
  UploadQueue queue({1, 4, 2});
  gate.Occupy(queue, "a");
  EXPECT_EQ(queue.Post("a", journal.Note("a1")), Submit::kQueued);
  EXPECT_EQ(queue.Post("a", journal.Note("a2")), Submit::kQueued);
  EXPECT_EQ(queue.Post("a", journal.Note("a3")), Submit::kAddressFull);
  EXPECT_EQ(queue.Post("b", journal.Note("b1")), Submit::kQueued);
  EXPECT_EQ(queue.Post("c", journal.Note("c1")), Submit::kQueued);
  EXPECT_EQ(queue.Post("d", journal.Note("d1")), Submit::kFull) << "four wait in all";
  gate.release.set_value();
}

TEST(UploadQueue, StopRefusesTheQueuedAtOnceAndStopsTheRunning) {
  Journal journal;
  Gate gate;  // never released: only the stop ends it
  UploadQueue queue({1, 64, 8});
  gate.Occupy(queue, "a");
  queue.Post("a", journal.Note("a1"));
  queue.Post("b", journal.Note("b1"));
  queue.Stop();
  const std::vector<std::string> expected = {"b1 refused", "a1 refused"};  // in their fair order
  EXPECT_EQ(journal.entries, expected);
  EXPECT_EQ(queue.Post("c", journal.Note("c1")), Submit::kStopped);
}

}  // namespace
}  // namespace orchard::server
