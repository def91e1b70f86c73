/*
 * Formats a finished request as text and appends it to the log stream. The line is complete before
 * the lock is taken, so threads queue only for the write and flush, and whole lines never
 * interleave.
 */
#include "server/access_log.hpp"

#include <ctime>

namespace orchard::server {

std::string EscapeForLog(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside kDigits. A
    // newline, 10, splits into 0 and 10 and becomes \x0a.
    const auto byte = static_cast<unsigned char>(c);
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

void AccessLog::Write(const AccessLogEntry& entry) {
  if (out_ == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string(stamp) + " " + EscapeForLog(entry.client) + " \"" + EscapeForLog(entry.method) + " " +
                     EscapeForLog(entry.target) + "\" " + std::to_string(entry.status) + " " +
                     std::to_string(entry.bodyBytes) + " " + std::to_string(entry.micros) + "us";
  if (!entry.reason.empty()) line += " \"" + EscapeForLog(entry.reason) + "\"";
  line += '\n';
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace orchard::server
