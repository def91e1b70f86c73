/*
 * Events are counted under a mutex, and the count is written and reset once the last line is an
 * interval old; the writer runs with that mutex held, so it must not call back into the same
 * notice.
 */
#include "server/service/periodic_notice.hpp"

#include <iostream>

namespace orchard::server {

PeriodicNotice::PeriodicNotice(std::string what, std::chrono::seconds interval, Writer write)
    : what_(std::move(what)), interval_(interval),
      write_(write ? std::move(write) : Writer(&ToStandardError)) {}

void PeriodicNotice::ToStandardError(const std::string& line) { std::cerr << line << std::endl; }

PeriodicNotice::~PeriodicNotice() {
  std::lock_guard lock(mutex_);
  if (untold_ > 0) Tell(countedAt_);
}

void PeriodicNotice::Count(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  countedAt_ = now;
  // The span starts at the first untold event: with a 60 s interval, events at 0, 10 and 70 s give
  // one line at 0, then "2 in the last 60 s".
  if (untold_++ == 0) since_ = now;
  if (!toldAt_ || now - *toldAt_ >= interval_) Tell(now);
}

void PeriodicNotice::Tell(Clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - since_).count();
  write_("orchard-score-server: " + what_ + ": " + std::to_string(untold_) +
         (untold_ == 1 ? std::string() : " in the last " + std::to_string(seconds) + " s"));
  untold_ = 0;
  toldAt_ = now;
}

}  // namespace orchard::server
