#pragma once
// Waiting, in tests, for a state that another thread or process reaches: the condition is asked again and
// again (at first every 100 µs, then less often, at most every 10 ms) until it holds or the deadline passes.
// The deadline bounds a hung test; it is never what the test measures, so it is generous: a loaded machine
// of two cores must reach the state well within it.

#include <chrono>
#include <functional>

namespace orchard::testing {

inline constexpr std::chrono::milliseconds kStateDeadline{30'000};

// True as soon as `condition` holds (asked once more at the deadline); false when the deadline passed first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kStateDeadline);

}  // namespace orchard::testing
