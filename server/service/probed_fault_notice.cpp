/*
 * Turns probe results into notices: a repeated fault is counted by the current notice, while a
 * changed or cleared one ends that notice first, so its remaining count is written before what
 * follows.
 */
#include "server/service/probed_fault_notice.hpp"

namespace orchard::server {

ProbedFaultNotice::ProbedFaultNotice(std::string advice, std::chrono::seconds interval, PeriodicNotice::Writer write)
    : advice_(std::move(advice)), interval_(interval),
      write_(write ? std::move(write) : PeriodicNotice::Writer(&PeriodicNotice::ToStandardError)) {}

void ProbedFaultNotice::Probed(const std::optional<std::string>& fault, PeriodicNotice::Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (notice_ && fault && *fault == fault_) return notice_->Count(now);
  if (notice_) {
    notice_.reset();  // tells the probes of the last fault not yet told
    if (!fault) write_("orchard-score-server: cleared: " + fault_);
  }
  if (!fault) return;
  fault_ = *fault;
  // A new notice has told nothing yet, so the count below writes at once, however recently another
  // fault was told.
  notice_ = std::make_unique<PeriodicNotice>(fault_ + "; " + advice_ + "; probes that found it", interval_, write_);
  notice_->Count(now);
}

}  // namespace orchard::server
