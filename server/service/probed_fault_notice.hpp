// A fault that every probe finds again while it lasts (a database file gone under the running server): told
// when first found, then at most once an interval with how many probes found it, and told when it clears,
// so that a load balancer probing every second does not flood the log.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/service/periodic_notice.hpp"

namespace orchard::server {

class ProbedFaultNotice {
 public:
  // `advice` follows the fault in its lines ("restart the server"). `write` null: standard error.
  ProbedFaultNotice(std::string advice, std::chrono::seconds interval, PeriodicNotice::Writer write = nullptr);

  // What a probe found at `now`: the fault's description, or nothing when all is well. A fault described
  // otherwise than the last one is a new fault.
  void Probed(const std::optional<std::string>& fault, PeriodicNotice::Clock::time_point now);

 private:
  const std::string advice_;
  const std::chrono::seconds interval_;
  const PeriodicNotice::Writer write_;
  std::mutex mutex_;
  std::string fault_;                       // the fault being told, while `notice_` is there
  std::unique_ptr<PeriodicNotice> notice_;  // made anew for each fault (it cannot be moved)
};

}  // namespace orchard::server
