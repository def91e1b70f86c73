#pragma once
// Game time. The clock counts exact integer ticks (705 600 000 a second, a base divisible by every
// usual frame rate: 24, 25, 30, 50, 60, 90, 120, 144 ...), so 60 frames of 1/60 s make exactly 1 s and
// timed work falls on exact frames with no drift. A delay given as a float is taken as the decimal it
// was written as (0.2f is exactly 0.2 s: 12 frames at 60 fps) and snapped to a grid of 784 ticks
// (about 1.1 µs) that holds every 10 µs step and every usual frame period, so 1/60.f is one frame.
// The runtime advances the clock once per frame (Runtime::BeginFrame); game logic never reads the wall clock.

#include <cstdint>

namespace orchard {

using Ticks = int64_t;

class Time {
 public:
  static constexpr Ticks ticksPerSecond = 705'600'000;
  // Seconds (a frame step) to ticks, rounded to the nearest tick.
  static Ticks TicksFromSeconds(double seconds);
  // A delay or interval in seconds to ticks (see above); negative delays count as 0.
  static Ticks TicksFromDelay(float seconds);
  static double SecondsFromTicks(Ticks ticks) { return static_cast<double>(ticks) / ticksPerSecond; }

  // Seconds the current frame advanced the clock by.
  float deltaTime() const { return deltaTime_; }
  // deltaTime smoothed over recent frames (exponential, weight 0.2 for the newest frame).
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  // Seconds since the runtime started (the time of the current frame).
  float time() const { return static_cast<float>(SecondsFromTicks(now_)); }
  // Seconds since the current scene was loaded.
  float timeSinceLevelLoad() const { return static_cast<float>(SecondsFromTicks(now_ - levelLoadedAt_)); }
  // Frames begun since the start; the first frame is 1, 0 before any frame.
  int frameCount() const { return frameCount_; }
  // The frame rate the game asked for; the app loop decides what to do with it. 0 = not requested.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // The exact clock.
  Ticks now() const { return now_; }

  // Called by the runtime only.
  void Advance(double deltaSeconds);
  void MarkLevelLoaded() { levelLoadedAt_ = now_; }

 private:
  Ticks now_ = 0;
  Ticks levelLoadedAt_ = 0;
  float deltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  int frameCount_ = 0;
  int targetFrameRate_ = 0;
};

}  // namespace orchard
