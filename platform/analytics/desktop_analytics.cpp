/*
 * Passes each progression call on to two places under one status name: first a trace line, then
 * the event log. Recording does not depend on Initialize, which only announces where the events
 * are kept.
 */
#include "platform/analytics/desktop_analytics.hpp"

#include "platform/analytics/event_log.hpp"
#include "platform/trace/trace_events.hpp"

namespace orchard {

DesktopAnalytics::DesktopAnalytics(Trace& trace, EventLog& events, LogSink log)
    : trace_(trace), events_(events), log_(std::move(log)) {}

void DesktopAnalytics::Initialize() {
  // Later calls end here, so the line is logged once per adapter.
  if (initialized_) return;
  initialized_ = true;
  log_("analytics: initialised; events are kept in " + Quoted(events_.file().string()));
}

void DesktopAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression,
                                           std::optional<std::int32_t> score) {
  const std::string statusName(ProgressionStatusName(status));
  TraceAnalytics(trace_, statusName, progression, score);
  events_.Record(kProgressionKind, progression, statusName, score);
}

}  // namespace orchard
