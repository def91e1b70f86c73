#pragma once
// The analytics SDK on desktop: each progression event becomes an "analytics" trace line and a line of the
// event log (event_log.hpp), from where it is delivered to the collector when one is set.

#include "platform/analytics/analytics_sdk.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {

class EventLog;
class Trace;

class DesktopAnalytics : public AnalyticsSdk {
 public:
  // `trace` and `events` outlive this adapter.
  DesktopAnalytics(Trace& trace, EventLog& events, LogSink log);

  void Initialize() override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression,
                           std::optional<std::int32_t> score) override;

 private:
  Trace& trace_;
  EventLog& events_;
  LogSink log_;
  bool initialized_ = false;
};

}  // namespace orchard
