#pragma once
// The events not yet delivered to the collector, kept in an SQLite file so that a restart, a crash or a
// long time offline loses nothing up to the bound. Every change commits at once (WAL, synchronous=FULL).
//
// Bound: past `capacity` events the oldest are dropped to make room; each drop is counted (the count is
// kept in the same file) and logged, so an operator can tell that a device was offline too long.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/analytics/event_record.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {

class SqliteConnection;

inline constexpr std::size_t kEventQueueCapacity = 10'000;

class EventQueue {
 public:
  // Opens (or creates) the queue file. A file SQLite reports damaged is moved aside (kept as
  // "<file>.corrupt-<time>", logged) and a fresh queue started. Any other failure (a read-only or full
  // folder, at the start or at a later write) leaves the file as it was and keeps the queue in memory for
  // the rest of the run, with the events the file held; one log line says so. `folderCannotBeWritten`,
  // when set, says the caller knows (and has logged) that the folder cannot be written: the queue then
  // starts in memory at once, quietly. Never throws.
  EventQueue(const std::filesystem::path& file, LogSink log, std::size_t capacity = kEventQueueCapacity,
             std::string folderCannotBeWritten = {});
  ~EventQueue();

  // Appends `event`, dropping the oldest when the queue would pass its capacity. An event whose id is
  // already queued is not added twice.
  void Push(const EventRecord& event);
  // The oldest `count` events, oldest first. A stored line that no longer reads as an event is removed
  // and logged (counted as dropped).
  std::vector<EventRecord> Oldest(std::size_t count);
  // Removes the events with these ids (delivered, or refused for good).
  void Remove(std::span<const EventRecord> events);

  std::size_t size();
  // Events dropped because the queue was full, over the life of the file.
  std::int64_t dropped();
  // Whether the queue lives in memory (its file cannot be used this run).
  bool inMemory() const { return inMemory_; }

 private:
  void open(const std::string& location);
  // Moves what the queue holds (what can still be read of it) into memory for the rest of the run.
  void keepInMemory(const std::string& failure, bool logIt);
  // Runs `change` on the file; a failure that is not damage moves the queue into memory and runs it there.
  template <typename Change>
  auto guarded(Change change) -> decltype(change());
  void addDropped(std::int64_t count);

  std::filesystem::path file_;
  LogSink log_;
  std::size_t capacity_;
  std::unique_ptr<SqliteConnection> db_;
  bool inMemory_ = false;
};

}  // namespace orchard
