#include "platform/analytics/event_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/analytics/event_queue.hpp"

namespace orchard {
namespace {

std::int64_t SystemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// write may take only part of the text, so the loop goes on from the first byte not yet written
// and repeats a call that a signal interrupted. On false, part of the text may already be in the
// file.
bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// A line cut short by a crash is closed, so the next event starts a line of its own.
bool EndsMidLine(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

}  // namespace

EventLog::EventLog(EventLogOptions options) : options_(std::move(options)) {
  if (!options_.clock) options_.clock = SystemMilliseconds;
  if (!options_.log) options_.log = StderrLogSink();
  failing_ = true;  // until the file is open, lines are held
  if (options_.folderCannotBeWritten.empty()) {
    fd_ = ::open(options_.file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
      options_.log("analytics: cannot open the event log " + Quoted(options_.file.string()) + " (" +
                   std::strerror(errno) + "); this run's events are kept in memory");
    else
      failing_ = false;
  }
  if (fd_ >= 0 && EndsMidLine(fd_)) WriteAll(fd_, "\n");
  std::random_device seed;
  ids_.seed((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
}

EventLog::~EventLog() {
  if (fd_ >= 0) ::close(fd_);
}

std::string EventLog::freshId() {
  // Two 64-bit draws, each zero-padded to 16 hex digits, make the 32 digits that EventFromJson
  // demands, plus the terminator.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                static_cast<unsigned long long>(ids_()));
  return text;
}

void EventLog::append(std::string line) {
  held_.push_back(std::move(line));
  if (held_.size() > kHeldEventLines) held_.pop_front();
  if (fd_ < 0) return;
  if (failing_ && EndsMidLine(fd_)) WriteAll(fd_, "\n");  // a line a failed write cut short
  // A line leaves memory once written whole, so a failed sync is tried again at the next event without
  // writing the line a second time.
  while (!held_.empty() && WriteAll(fd_, held_.front())) {
    held_.pop_front();
    unsynced_ = true;
  }
  if (held_.empty() && unsynced_ && ::fdatasync(fd_) == 0) unsynced_ = false;
  if (held_.empty() && !unsynced_) {
    failing_ = false;
    return;
  }
  if (!failing_)
    options_.log("analytics: could not write to the event log " + Quoted(options_.file.string()) + " (" +
                 std::strerror(errno) + "); its lines are kept in memory and written at the next event");
  failing_ = true;
}

EventRecord EventLog::Record(std::string kind, std::string name, std::optional<std::string> status,
                             std::optional<std::int32_t> score) {
  EventRecord event{freshId(),
                    EventTimeText(options_.clock()),
                    std::move(kind),
                    std::move(name),
                    std::move(status),
                    score,
                    options_.levelNow ? options_.levelNow() : std::nullopt};
  append(EventJson(event).dump() + "\n");
  if (options_.queue) {
    try {
      options_.queue->Push(event);
    } catch (const std::exception& error) {  // the line above is kept; only its delivery is lost
      options_.log("analytics: could not queue event " + event.id + " for delivery: " + error.what());
    }
  }
  return event;
}

}  // namespace orchard
