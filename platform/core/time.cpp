#include "platform/core/time.hpp"

#include <charconv>
#include <cmath>

namespace orchard {

Ticks Time::TicksFromSeconds(double seconds) { return std::llround(seconds * static_cast<double>(ticksPerSecond)); }

Ticks Time::TicksFromDelay(float seconds) {
  if (!(seconds > 0)) return 0;  // negative and NaN alike
  // The shortest decimal that reads back as this float is what the author wrote (0.2f -> "0.2").
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, seconds);
  double intended = seconds;
  std::from_chars(text, written.ptr, intended);
  // Snap to the common grid of decimal steps (10 µs) and frame periods (1/60, 1/50, 1/144 s ...).
  constexpr double grid = 784;
  return std::llround(std::round(intended * static_cast<double>(ticksPerSecond) / grid) * grid);
}

void Time::Advance(double deltaSeconds) {
  Ticks step = deltaSeconds > 0 ? TicksFromSeconds(deltaSeconds) : 0;
  realNow_ += step;
  ++frameCount_;
  if (gameClockPaused()) {
    deltaTime_ = 0;
    return;
  }
  now_ += step;
  readSeconds();
  deltaTime_ = static_cast<float>(SecondsFromTicks(step));
  smoothDeltaTime_ = runningFrames_ == 0 ? deltaTime_ : smoothDeltaTime_ + 0.2f * (deltaTime_ - smoothDeltaTime_);
  ++runningFrames_;
}

}  // namespace orchard
