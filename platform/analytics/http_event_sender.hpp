#pragma once
// The event collector reached through the game's HttpClient (the same client, poll and trace as every other
// request of the run). The client's owner polls it once a frame; this sender only reads the request it
// started. A send with no reply within 15 s is given up, so a stalled collector cannot hold the queue.

#include <chrono>
#include <memory>
#include <string>

#include "platform/analytics/event_sender.hpp"

namespace orchard {

class HttpClient;
class HttpRequest;

class HttpEventSender : public EventSender {
 public:
  // `url` is the collector's address, e.g. "http://127.0.0.1:8642/Brackenfold/Pulpwing/events"; `client`
  // must outlive the sender.
  HttpEventSender(HttpClient& client, std::string url);
  ~HttpEventSender() override;

  void Start(const std::string& body) override;
  std::optional<SendOutcome> Poll() override;

 private:
  HttpClient& client_;
  std::string url_;
  std::unique_ptr<HttpRequest> request_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace orchard
