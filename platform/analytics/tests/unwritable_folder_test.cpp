// A full or read-only folder never stops the game's event record: the queue keeps its file as it was (never set aside)
// and goes on in memory with the events the file held, and the event log holds its lines in memory; each says so in one
// log line. Real full tmpfs and read-only bind mounts where the test may mount them, and always the same failures
// injected at the file layer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/analytics/event_log.hpp"
#include "platform/analytics/event_queue.hpp"
#include "platform/device/tests/test_mounts.hpp"
#include "platform/store/tests/faulty_files.hpp"

namespace orchard {
namespace {

using testing::FaultyFiles;
using ::testing::HasSubstr;

EventRecord Numbered(int n) {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", n);
  return {id, "2026-12-24T10:00:00.000Z", kAppEventKind, "game_start", std::nullopt, std::nullopt, n};
}

bool AnythingSetAside(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

class UnwritableFolderTest : public ::testing::Test {
 protected:
  LogSink log() {
    return [this](const std::string& line) { logLines.push_back(line); };
  }
  // Two events queued while the folder could still be written.
  void QueueTwo(const std::filesystem::path& directory) {
    EventQueue queue(directory / "events-queue.sqlite", log());
    queue.Push(Numbered(1));
    queue.Push(Numbered(2));
  }
  // The queue at `directory`, once `breakWrites` has run: it opens or goes on, never set aside, and keeps every event
  // in memory.
  void CheckQueueGoesOnInMemory(const std::filesystem::path& directory, const std::filesystem::path& writable,
                                const std::function<void()>& breakWrites, bool brokenAtStart) {
    QueueTwo(writable);
    logLines.clear();
    if (brokenAtStart) breakWrites();
    EventQueue queue(directory / "events-queue.sqlite", log());
    if (!brokenAtStart) breakWrites();
    queue.Push(Numbered(3));
    EXPECT_TRUE(queue.inMemory());
    EXPECT_EQ(queue.size(), 3u);
    std::vector<EventRecord> oldest = queue.Oldest(2);
    ASSERT_EQ(oldest.size(), 2u);
    EXPECT_EQ(oldest[0], Numbered(1));
    queue.Remove(oldest);
    EXPECT_EQ(queue.size(), 1u);
    ASSERT_EQ(logLines.size(), 1u) << ::testing::PrintToString(logLines);
    EXPECT_THAT(logLines[0], HasSubstr((directory / "events-queue.sqlite").string()));
    EXPECT_THAT(logLines[0], HasSubstr("kept in memory"));
    EXPECT_FALSE(AnythingSetAside(writable));
  }

  testing::TemporaryDirectory directory;
  std::vector<std::string> logLines;
};

TEST_F(UnwritableFolderTest, TheQueueOnAFullTmpfsIsKeptAndGoesOnInMemory) {
  for (const bool fullAtStart : {true, false}) {
    SCOPED_TRACE(fullAtStart ? "full at start" : "full while playing");
    testing::SmallTmpfs tmpfs(512 * 1024);
    if (!tmpfs.available()) GTEST_SKIP() << tmpfs.why();
    CheckQueueGoesOnInMemory(
        tmpfs.path(), tmpfs.path(), [&] { tmpfs.Fill(); }, fullAtStart);
    tmpfs.Free();
    EventQueue reopened(tmpfs.path() / "events-queue.sqlite", log());
    EXPECT_EQ(reopened.size(), 2u) << "the file keeps the events it held";
  }
}

TEST_F(UnwritableFolderTest, TheQueueWithWritesFailingForSpaceIsKeptAndGoesOnInMemory) {
  for (const bool fullAtStart : {true, false}) {
    SCOPED_TRACE(fullAtStart ? "full at start" : "full while playing");
    testing::TemporaryDirectory folder;
    FaultyFiles faults;
    CheckQueueGoesOnInMemory(
        folder.path(), folder.path(), [] { FaultyFiles::full = true; }, fullAtStart);
  }
}

TEST_F(UnwritableFolderTest, TheQueueOnAReadOnlyMountIsKeptAndGoesOnInMemory) {
  testing::ReadOnlyView view(directory.path());
  if (!view.available()) GTEST_SKIP() << view.why();
  CheckQueueGoesOnInMemory(
      view.path(), directory.path(), [] {}, true);
}

TEST_F(UnwritableFolderTest, TheQueueWhoseFileOpensOnlyForReadingIsKeptAndGoesOnInMemory) {
  FaultyFiles faults;
  CheckQueueGoesOnInMemory(
      directory.path(), directory.path(), [] { FaultyFiles::readOnly = true; }, true);
}

TEST_F(UnwritableFolderTest, AQueueInAFolderKnownUnwritableStartsInMemoryQuietly) {
  EventQueue queue(directory.path() / "missing" / "events-queue.sqlite", log(), kEventQueueCapacity,
                   "Read-only file system");
  queue.Push(Numbered(1));
  EXPECT_TRUE(queue.inMemory());
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
}  // namespace orchard
