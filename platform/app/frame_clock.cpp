/*
 * Measures each step from one call to the next on a steady clock, sleeping first when the next
 * frame is not yet due.
 */
#include "platform/app/frame_clock.hpp"

#include <algorithm>
#include <thread>

namespace orchard {

double RealTimeFrameClock::NextFrame(int targetFrameRate) {
  const int rate = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  // The first call has no earlier frame to measure from, so it returns the nominal step without
  // waiting.
  if (!started_) {
    started_ = true;
    lastFrame_ = Clock::now();
    return 1.0 / rate;
  }
  const auto due = lastFrame_ + period;
  if (pacing_ == Pacing::Waits && Clock::now() < due) std::this_thread::sleep_until(due);
  const auto now = Clock::now();
  const double elapsed = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  // The lower bound keeps the step above zero even when two calls read the same clock value.
  return std::clamp(elapsed, 1e-4, kLongestStep);
}

}  // namespace orchard
