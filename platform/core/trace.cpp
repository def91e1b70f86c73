/*
 * Builds an event only when a sink is set, stamped with the current frame's real time and number.
 */
#include "platform/core/trace.hpp"

#include "platform/core/time.hpp"

namespace orchard {

void Trace::Emit(std::string kind, nlohmann::json fields) {
  if (!sink_) return;
  sink_->Write(TraceEvent{Time::SecondsFromTicks(time_.realNow()), time_.frameCount(), std::move(kind), std::move(fields)});
}

}  // namespace orchard
