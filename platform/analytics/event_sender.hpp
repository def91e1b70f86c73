#pragma once
// Sends one batch body to the event collector without blocking the game loop: Start, then Poll once a
// frame until it gives the outcome. One batch at a time.

#include <optional>
#include <string>

namespace orchard {

struct SendOutcome {
  enum class Kind {
    kDelivered,  // the collector stored the batch (2xx)
    kRefused,    // the collector refused the batch itself (4xx but 408/429): resending cannot help
    kFailed,     // network error, timeout, 408, 429 or 5xx: try again later
  };
  Kind kind = Kind::kFailed;
  std::string detail;  // status line or error text, for the log
};

class EventSender {
 public:
  virtual ~EventSender() = default;
  // Begins sending `body` (JSON) to the collector. Called only when no send is in flight.
  virtual void Start(const std::string& body) = 0;
  // The outcome once the send has ended, else nothing (also when no send was started).
  virtual std::optional<SendOutcome> Poll() = 0;
};

// The outcome an HTTP status gives.
SendOutcome OutcomeOfStatus(long status, std::string detail);

}  // namespace orchard
