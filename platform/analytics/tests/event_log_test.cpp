// The local event log: one readable line per event with a fresh id, the time and the level, and a line
// cut short by a crash does not swallow the next event.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/analytics/event_log.hpp"
#include "platform/analytics/event_queue.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EventLog, EachEventIsOneLineWithAFreshIdTheTimeAndTheLevelAndJoinsTheQueue) {
  const testing::ScratchDirectory scratch("orchard-event-log");
  const std::filesystem::path& dir = scratch.path();
  // A crash cut the last line of an earlier run short.
  std::ofstream(dir / kEventLogFile) << R"({"id":"0123456789abcdef0123456789abcdef","time":"2026-12)";
  EventQueue queue(dir / "queue.sqlite", [](const std::string&) {});
  int level = 4;
  EventLog log({dir / kEventLogFile, [&] { return std::optional<std::int32_t>(level); },
                [] { return std::int64_t{1'798'141'698'123}; }, &queue, [](const std::string&) {}});
  const EventRecord start = log.Record(kProgressionKind, "game", "start", std::nullopt);
  level = 5;
  const EventRecord cleared = log.Record(kAppEventKind, "game_end_levels", std::nullopt, std::nullopt);

  const std::vector<std::string> lines = Lines(dir / kEventLogFile);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(EventFromJson(nlohmann::json::parse(lines[1])), start);
  EXPECT_EQ(EventFromJson(nlohmann::json::parse(lines[2])), cleared);
  EXPECT_EQ(start.time, "2026-12-24T19:48:18.123Z");
  EXPECT_EQ(start.level, 4);
  EXPECT_EQ(cleared.level, 5);
  EXPECT_NE(start.id, cleared.id);
  EXPECT_EQ(queue.Oldest(10), (std::vector<EventRecord>{start, cleared}));

  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(log.Record(kAppEventKind, "game_start", std::nullopt, std::nullopt).id);
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
}  // namespace orchard
