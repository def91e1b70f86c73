// Wakes a follower when another process commits changes: a thread of its own LISTENs on one channel and
// calls `wake` after notifications whose payload is not `ownPayload` (this process's own commits, which
// its board holds already), at most once every few milliseconds. A wake-up only: notifications may be lost with the connection, so the
// follower keeps polling; a lost connection is reopened after a pause, quietly.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace orchard::server {

class PostgresListener {
 public:
  PostgresListener(std::string url, std::string description, std::string channel, std::string ownPayload,
                   std::function<void()> wake);
  ~PostgresListener();  // stops within a tenth of a second
  PostgresListener(const PostgresListener&) = delete;
  PostgresListener& operator=(const PostgresListener&) = delete;

 private:
  void Run();
  void ListenOnce();

  std::string url_;
  std::string description_;
  std::string channel_;
  std::string ownPayload_;
  std::function<void()> wake_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace orchard::server
