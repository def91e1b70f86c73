/*
 * Polls on the calling thread, with growing sleeps between checks.
 */
#include "testing/wait_until.hpp"

#include <algorithm>
#include <thread>

namespace orchard::testing {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUpAt = Clock::now() + deadline;
  std::chrono::microseconds pause{100};
  while (!condition()) {
    // The condition may have come true since the loop's check.
    if (Clock::now() >= giveUpAt) return condition();
    std::this_thread::sleep_for(pause);
    // Pauses run 100, 200, 400 µs up to 6.4 ms, then 10 ms.
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace orchard::testing
