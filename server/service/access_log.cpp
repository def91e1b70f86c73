/*
 * Request threads format a line without any lock and take the mutex only to append it to a shared
 * buffer. The log's own thread swaps that buffer for an empty one and writes to the file with the
 * mutex released, so a slow disk does not hold up appending. The photo folder and namer are read
 * with no lock, which is why they must be set first.
 */
#include "server/service/access_log.hpp"

#include <chrono>
#include <ctime>

#include "server/protocol/protocol_requests.hpp"

namespace orchard::server {

std::string EscapeForLog(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a client sending the four characters \x0a cannot be
    // mistaken for a newline: byte 0x0a gives digits 0 and a, a backslash gives \x5c.
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out.push_back(kDigits[byte >> 4]);
      out.push_back(kDigits[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {

constexpr std::size_t kWakeWriterAt = 256 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(100);

}  // namespace

AccessLog::AccessLog(std::FILE* out) : out_(out) {
  if (out_ != nullptr) writer_ = std::thread([this] { Flush(); });
}

AccessLog::~AccessLog() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the writer cannot check the flag, miss the notification and then
    // sleep until its timeout.
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void AccessLog::Flush() {
  std::string writing;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kFlushEvery, [this] { return stopping_ || pending_.size() >= kWakeWriterAt; });
    // `writing` is empty here, so the swap leaves `pending_` empty. `stopping_` is read under the
    // same lock: once it is seen set, this swap has taken whatever was gathered, and the loop may
    // end after writing it.
    writing.swap(pending_);
    const bool last = stopping_;
    lock.unlock();
    if (!writing.empty()) {
      std::fwrite(writing.data(), 1, writing.size(), out_);
      std::fflush(out_);
      writing.clear();
    }
    if (last) return;
    lock.lock();
  }
}

namespace {

// The time stamp changes once a second; formatting it for every line would cost more than the line.
const std::string& TimeStamp() {
  thread_local std::time_t formattedSecond = -1;
  thread_local std::string stamp;
  const std::time_t now = std::time(nullptr);
  if (now != formattedSecond) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    stamp.assign(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc));
    formattedSecond = now;
  }
  return stamp;
}

}  // namespace

void AccessLog::NamePhotosIn(std::string photoFolder, PhotoNamer namer) {
  photoFolder_ = std::move(photoFolder);
  namer_.emplace(std::move(namer));
}

std::string AccessLog::LoggedTarget(std::string_view target) const {
  constexpr std::string_view kSuffix = ".jpg";
  const std::string_view path = target.substr(0, target.find('?'));
  if (!namer_ || !path.starts_with(photoFolder_) || !path.ends_with(kSuffix)) return std::string(target);
  const std::string_view name = path.substr(photoFolder_.size(), path.size() - photoFolder_.size() - kSuffix.size());
  // Only a name the server would look up as a device can be one; anything else is answered 404 anyway.
  if (!IsDeviceId(name) || PhotoNamer::IsPhotoName(name)) return std::string(target);
  // The tail starts at the suffix and runs to the end of the target, so a query survives:
  // "<id>.jpg?v=2" becomes "<photo name>.jpg?v=2".
  return std::string(photoFolder_) + namer_->NameFor(name) + std::string(target.substr(path.size() - kSuffix.size()));
}

void AccessLog::Write(const AccessLogEntry& entry) {
  if (out_ == nullptr) return;
  const std::string target = LoggedTarget(entry.target);
  std::string line;
  line.reserve(96 + target.size() + entry.reason.size());
  line += TimeStamp();
  line += ' ';
  line += EscapeForLog(entry.client);
  line += " \"";
  line += EscapeForLog(entry.method);
  line += ' ';
  line += EscapeForLog(target);
  line += "\" ";
  line += std::to_string(entry.status);
  line += ' ';
  line += std::to_string(entry.bodyBytes);
  line += ' ';
  line += std::to_string(entry.micros);
  line += "us";
  if (!entry.reason.empty()) {
    line += " \"";
    line += EscapeForLog(entry.reason);
    line += '"';
  }
  line += '\n';
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    pending_ += line;
    wake = pending_.size() >= kWakeWriterAt;
  }
  // Notified after the mutex is released, so the woken writer need not wait for this thread.
  if (wake) wake_.notify_one();
}

}  // namespace orchard::server
