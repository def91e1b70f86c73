#include "platform/core/time.hpp"

#include <cmath>

namespace orchard {

Ticks Time::TicksFromSeconds(double seconds) { return std::llround(seconds * static_cast<double>(ticksPerSecond)); }

Ticks Time::TicksFromDelay(float seconds) {
  if (!(seconds > 0)) return 0;  // negative and NaN alike
  // 10 µs steps: 705 600 000 / 100 000 = 7056 ticks each, exact.
  constexpr Ticks ticksPerStep = ticksPerSecond / 100'000;
  return std::llround(static_cast<double>(seconds) * 100'000.0) * ticksPerStep;
}

void Time::Advance(double deltaSeconds) {
  Ticks step = deltaSeconds > 0 ? TicksFromSeconds(deltaSeconds) : 0;
  now_ += step;
  deltaTime_ = static_cast<float>(SecondsFromTicks(step));
  smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + 0.2f * (deltaTime_ - smoothDeltaTime_);
  ++frameCount_;
}

}  // namespace orchard
