#pragma once
// The local record of every analytics and social app event: one JSON line each (event_record.hpp) appended
// to "events.jsonl" in the data directory and written through to the disk before Record returns, so a
// crash loses no event that was recorded. When delivery to a collector is on, each event also joins the
// retry queue (event_queue.hpp).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/analytics/event_record.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {

class EventQueue;

inline constexpr const char* kEventLogFile = "events.jsonl";
inline constexpr std::size_t kHeldEventLines = 10'000;

struct EventLogOptions {
  std::filesystem::path file;
  // The saved level count at the moment of an event; empty or nullopt when unknown.
  std::function<std::optional<std::int32_t>()> levelNow;
  // Milliseconds since 1970 (UTC) for the event's time; the system clock when empty.
  std::function<std::int64_t()> clock;
  EventQueue* queue = nullptr;  // not owned; null: nothing is delivered
  LogSink log;
  // Set when the caller knows (and has logged) that the folder cannot be written: the lines are kept in memory
  // from the start, quietly.
  std::string folderCannotBeWritten{};
};

class EventLog {
 public:
  // Opens the file for appending. When it cannot be opened, or a line cannot be written (a read-only or full
  // folder), the lines are held in memory (the newest kHeldEventLines), logged once, and written before the next
  // line once the file takes writes again.
  explicit EventLog(EventLogOptions options);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Stamps a fresh id, the time and the level, appends the line and queues it; returns the record. A
  // failed write is logged and the event still queued (the log is a copy, the queue the delivery).
  EventRecord Record(std::string kind, std::string name, std::optional<std::string> status,
                     std::optional<std::int32_t> score);

  const std::filesystem::path& file() const { return options_.file; }
  // Lines not yet in the file.
  std::size_t heldLines() const { return held_.size(); }

 private:
  std::string freshId();
  void append(std::string line);

  EventLogOptions options_;
  int fd_ = -1;
  std::deque<std::string> held_;
  bool failing_ = false;
  bool unsynced_ = false;  // lines written since the last sync that succeeded
  std::mt19937_64 ids_;
};

}  // namespace orchard
