// One plain-text line per request. Everything that came from the client is escaped, so a line can be
// neither split nor forged: bytes outside printable ASCII, '"' and '\' become \xNN.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace orchard::server {

std::string EscapeForLog(std::string_view text);

struct AccessLogEntry {
  std::string_view client;
  std::string_view method;
  std::string_view target;
  int status = 0;
  std::size_t bodyBytes = 0;
  std::int64_t micros = 0;
  std::string_view reason;
};

class AccessLog {
 public:
  // `out` null turns the log off. The log does not own `out`.
  explicit AccessLog(std::FILE* out) : out_(out) {}
  // 2026-12-23T07:19:15Z 127.0.0.1 "POST /Brackenfold/Pulpwing/PostScore.php" 200 4 312us "reason"
  void Write(const AccessLogEntry& entry);

 private:
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace orchard::server
