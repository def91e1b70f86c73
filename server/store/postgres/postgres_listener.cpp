#include "server/store/postgres/postgres_listener.hpp"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "server/store/postgres/postgres_connection.hpp"

namespace orchard::server {
namespace {

constexpr int kStopCheckMs = 100;
constexpr auto kWakeGap = std::chrono::milliseconds(5);

}  // namespace

PostgresListener::PostgresListener(std::string url, std::string description, std::string channel,
                                   std::string ownPayload, std::function<void()> wake)
    : url_(std::move(url)),
      description_(std::move(description)),
      channel_(std::move(channel)),
      ownPayload_(std::move(ownPayload)),
      wake_(std::move(wake)),
      thread_([this] { Run(); }) {}

PostgresListener::~PostgresListener() {
  stopping_ = true;
  thread_.join();
}

void PostgresListener::Run() {
  while (!stopping_) {
    try {
      ListenOnce();
    } catch (const StoreError&) {
      // The poll covers the gap; try again after a pause.
    }
    for (int waited = 0; waited < 10 && !stopping_; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kStopCheckMs));
    }
  }
}

// Listens until the connection is lost or the listener stops. Wakes come at most one a kWakeGap: every
// commit of every other process is announced, and a follower that polled for each would spend the
// database on polls; the changes of the gap come in one poll.
void PostgresListener::ListenOnce() {
  PostgresConnection connection(url_, description_);
  connection.Execute("LISTEN " + channel_);
  wake_();  // anything committed before LISTEN took effect was not announced
  auto lastWake = std::chrono::steady_clock::now();
  bool owed = false;
  PGconn* raw = connection.Raw();
  while (!stopping_) {
    int waitMs = kStopCheckMs;
    if (owed) {
      const auto left = lastWake + kWakeGap - std::chrono::steady_clock::now();
      waitMs = static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    pollfd socket{PQsocket(raw), POLLIN, 0};
    if (poll(&socket, 1, waitMs) < 0) continue;
    if (PQconsumeInput(raw) != 1) return;
    while (PGnotify* notification = PQnotifies(raw)) {
      owed = owed || ownPayload_ != notification->extra;
      PQfreemem(notification);
    }
    const auto now = std::chrono::steady_clock::now();
    if (owed && now - lastWake >= kWakeGap) {
      wake_();
      lastWake = now;
      owed = false;
    }
  }
}

}  // namespace orchard::server
