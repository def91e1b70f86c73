/*
 * Copies each call's method name and arguments, so the record outlives the caller's views, and
 * writes the same call to the trace.
 */
#include "platform/host/recording_host.hpp"

#include "platform/trace/trace_events.hpp"

namespace orchard {

void RecordingHost::Call(std::string_view method, const std::vector<std::string>& args) {
  calls_.push_back({std::string(method), args});
  TraceHostCall(trace_, method, args);
}

std::vector<std::string> RecordingHost::methods() const {
  std::vector<std::string> names;
  for (const HostCall& call : calls_) names.push_back(call.method);
  return names;
}

}  // namespace orchard
