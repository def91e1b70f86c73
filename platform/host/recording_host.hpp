#pragma once
// The host of headless runs and tests: it records every call (in calls() and as a trace "host" line)
// and answers nothing, never covers the game. A headless run gets its answers from the input script
// ("host AdSuccessCallBack 1"); a test posts them itself.

#include <string>
#include <vector>

#include "platform/host/host_activity.hpp"

namespace orchard {

class Trace;

struct HostCall {
  std::string method;
  std::vector<std::string> args;
  friend bool operator==(const HostCall&, const HostCall&) = default;
};

class RecordingHost final : public HostActivity {
 public:
  // `trace`: where the "host" lines go (the runtime's trace); it must outlive the host.
  explicit RecordingHost(Trace& trace) : trace_(trace) {}

  void Call(std::string_view method, const std::vector<std::string>& args) override;
  bool IsCoveringGame() const override { return false; }

  // Every call so far, oldest first.
  const std::vector<HostCall>& calls() const { return calls_; }
  // The names of the calls so far, oldest first.
  std::vector<std::string> methods() const;

 private:
  Trace& trace_;
  std::vector<HostCall> calls_;
};

}  // namespace orchard
