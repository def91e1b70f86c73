/*
 * Moves events from the stored queue to the sender, one step per Poll call. With no batch held,
 * Poll waits for nextAttempt_, loads the oldest events and starts a send; with one held, it asks
 * the sender for the outcome. Events stay in the queue during the send, so a restart before the
 * outcome means they are sent again.
 */
#include "platform/analytics/event_delivery.hpp"

#include <algorithm>

#include "platform/analytics/event_queue.hpp"
#include "platform/analytics/event_sender.hpp"

namespace orchard {
namespace {

constexpr double kFirstPause = 1;
constexpr double kLongestPause = 60;
constexpr double kIdleLook = 1;

}  // namespace

EventDelivery::EventDelivery(EventQueue& queue, EventSender& sender, std::string device, LogSink log)
    : queue_(queue), sender_(sender), device_(std::move(device)), log_(std::move(log)) {}

void EventDelivery::Poll(double nowSeconds) {
  if (inFlight_.empty()) {
    if (nowSeconds < nextAttempt_) return;
    inFlight_ = queue_.Oldest(kEventBatchSize);
    if (inFlight_.empty()) {
      nextAttempt_ = nowSeconds + kIdleLook;  // an idle queue is looked at once a second, not every frame
      return;
    }
    sender_.Start(EventBatchBody(device_, inFlight_));
    return;
  }
  const std::optional<SendOutcome> outcome = sender_.Poll();
  if (!outcome) return;
  switch (outcome->kind) {
    case SendOutcome::Kind::kDelivered:
      queue_.Remove(inFlight_);
      if (reportedOffline_) log_("analytics: the event collector is reachable again; delivering the queued events");
      reportedOffline_ = false;
      pause_ = kFirstPause;
      // Due at once, so the next Poll loads the following batch and a backlog drains without idle
      // waits.
      nextAttempt_ = nowSeconds;
      break;
    case SendOutcome::Kind::kRefused:
      queue_.Remove(inFlight_);
      refused_ += static_cast<std::int64_t>(inFlight_.size());
      log_("analytics: the event collector refused a batch of " + std::to_string(inFlight_.size()) +
           " events (" + outcome->detail + "); they are dropped, " + std::to_string(refused_) + " refused in all");
      nextAttempt_ = nowSeconds;
      break;
    case SendOutcome::Kind::kFailed:
      // One line when the collector goes away, not one per retry.
      if (!reportedOffline_)
        log_("analytics: the event collector is unreachable (" + outcome->detail + "); " +
             std::to_string(queue_.size()) + " events kept for later");
      reportedOffline_ = true;
      // The pause is used before it is doubled: repeated failures wait 1, 2, 4, 8, 16, 32 and then
      // 60 s, as 64 is capped.
      nextAttempt_ = nowSeconds + pause_;
      pause_ = std::min(pause_ * 2, kLongestPause);
      break;
  }
  // Returns Poll to its loading state. After a failure the batch is read from the queue afresh, so
  // it can differ from the one that failed.
  inFlight_.clear();
}

}  // namespace orchard
