// Tells the followers of other processes that this one committed changes: a NOTIFY on one channel, sent
// from a thread of its own so that no commit waits for it, and announcements asked for while one is on
// its way go out as one. Best effort: the followers keep polling, so a lost one only delays them; a lost
// connection is opened again for the next announcement.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/store/postgres/postgres_connection.hpp"

namespace orchard::server {

class PostgresAnnouncer {
 public:
  PostgresAnnouncer(std::string url, std::string description, std::string channel, std::string payload);
  ~PostgresAnnouncer();  // sends what was asked for, then stops
  PostgresAnnouncer(const PostgresAnnouncer&) = delete;
  PostgresAnnouncer& operator=(const PostgresAnnouncer&) = delete;

  // Returns at once; the announcement leaves after everything this thread committed before the call.
  void Announce();

 private:
  void Run();
  void Send();

  std::string url_;
  std::string description_;
  std::string notify_;
  std::unique_ptr<PostgresConnection> connection_;  // the thread's only
  std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orchard::server
