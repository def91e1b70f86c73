// One plain-text line per request. Everything that came from the client is escaped, so a line can be
// neither split nor forged: bytes outside printable ASCII, '"' and '\' become \xNN.
// Lines are gathered in memory and written by a thread of the log's own at least every 100 ms, so a
// request never waits on the log file; what is gathered is written when the log is destroyed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "server/store/photo_names.hpp"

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
  explicit AccessLog(std::FILE* out);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // 2026-12-23T07:19:15Z 127.0.0.1 "POST /Brackenfold/Pulpwing/PostScore.php" 200 4 312us "reason"
  void Write(const AccessLogEntry& entry);

  // From now on a photo asked for by device id ("<photoFolder><device id>.jpg", as the game asks for its
  // own photo) is logged with the device's photo name in its place: the device id is all it takes to post
  // as that player. Photo names (NameFor's form) are logged as they are. Call before the log is shared
  // with other threads.
  void NamePhotosIn(std::string photoFolder, PhotoNamer namer);
  // `target` as the log writes it (before escaping).
  std::string LoggedTarget(std::string_view target) const;

 private:
  void Flush();
  std::FILE* out_;
  std::string photoFolder_;
  std::optional<PhotoNamer> namer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace orchard::server
