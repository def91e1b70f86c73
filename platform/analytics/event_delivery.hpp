#pragma once
// Delivery of the queued events to the collector, in batches, polled once a frame.
//
// An empty queue is looked at again a second later. One batch is in flight at a time: the oldest events (at most kEventBatchSize). Delivered → removed from
// the queue. Failed (offline, server down, 5xx) → kept and retried after a pause that doubles from 1 s up
// to 60 s and goes back to 1 s after a success; nothing is lost while the queue holds. Refused (the
// collector says the batch itself is bad) → removed, logged and counted, since resending cannot help.
// The collector deduplicates by event id, so a batch delivered but not acknowledged (a lost reply) and sent
// again never counts twice.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/analytics/event_record.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {

class EventQueue;
class EventSender;

inline constexpr std::size_t kEventBatchSize = 100;

class EventDelivery {
 public:
  EventDelivery(EventQueue& queue, EventSender& sender, std::string device, LogSink log);

  // Advances delivery; `nowSeconds` is a steady clock (any origin).
  void Poll(double nowSeconds);

  bool inFlight() const { return !inFlight_.empty(); }
  // Events removed because the collector refused their batch.
  std::int64_t refused() const { return refused_; }
  // When the next batch may start (steady seconds).
  double nextAttempt() const { return nextAttempt_; }

 private:
  EventQueue& queue_;
  EventSender& sender_;
  std::string device_;
  LogSink log_;
  std::vector<EventRecord> inFlight_;
  double nextAttempt_ = 0;
  double pause_ = 1;
  std::int64_t refused_ = 0;
  bool reportedOffline_ = false;
};

}  // namespace orchard
