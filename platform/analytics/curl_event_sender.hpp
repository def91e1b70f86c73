#pragma once
// The event collector reached over HTTP(S) with libcurl's multi interface, polled from the game loop
// (certificates checked with the system's trust store; each send bounded at 15 s).

#include <memory>
#include <string>

#include "platform/analytics/event_sender.hpp"

namespace orchard {

class CurlEventSender : public EventSender {
 public:
  // `url` is the collector's address, e.g. "http://127.0.0.1:8642/Brackenfold/Pulpwing/events".
  explicit CurlEventSender(std::string url);
  ~CurlEventSender() override;

  void Start(const std::string& body) override;
  std::optional<SendOutcome> Poll() override;

 private:
  struct Handles;
  std::string url_;
  std::string body_;
  std::string reply_;
  std::unique_ptr<Handles> handles_;
  bool inFlight_ = false;
};

}  // namespace orchard
