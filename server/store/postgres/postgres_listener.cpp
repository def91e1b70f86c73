#include "server/store/postgres/postgres_listener.hpp"

#include <poll.h>

#include <chrono>

#include "server/store/postgres/postgres_connection.hpp"

namespace orchard::server {
namespace {

constexpr int kStopCheckMs = 100;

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

// Listens until the connection is lost or the listener stops.
void PostgresListener::ListenOnce() {
  PostgresConnection connection(url_, description_);
  connection.Execute("LISTEN " + channel_);
  wake_();  // anything committed before LISTEN took effect was not announced
  PGconn* raw = connection.Raw();
  while (!stopping_) {
    pollfd socket{PQsocket(raw), POLLIN, 0};
    if (poll(&socket, 1, kStopCheckMs) < 0) continue;
    if (PQconsumeInput(raw) != 1) return;
    bool announced = false;
    while (PGnotify* notification = PQnotifies(raw)) {
      announced = announced || ownPayload_ != notification->extra;
      PQfreemem(notification);
    }
    if (announced) wake_();
  }
}

}  // namespace orchard::server
