#pragma once
// Game time. The clock counts exact integer ticks (705 600 000 a second, a base divisible by every
// usual frame rate: 24, 25, 30, 50, 60, 90, 120, 144 ...), so 60 frames of 1/60 s make exactly 1 s and
// timed work falls on exact frames with no drift. A delay given as a float is taken as the decimal it
// was written as (0.2f is exactly 0.2 s: 12 frames at 60 fps) and snapped to a grid of 784 ticks
// (about 1.1 µs) that holds every 10 µs step and every usual frame period, so 1/60.f is one frame.
// The runtime advances the clock once per frame (Runtime::BeginFrame); game logic never reads the wall clock.
//
// Two clocks run side by side. The game clock (now, time, timeSinceLevelLoad, deltaTime) is what game
// time is made of: timed invocations, delayed destroys, routines, physics steps, animation, audio
// positions and every per-frame motion scaled by frame time follow it. The real clock (realNow) counts
// every frame; input scripts, run limits and the trace follow it. They differ only while the game
// clock is held (see HoldGameClock).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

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

  // Seconds the current frame advanced the game clock by (0 while it is held).
  float deltaTime() const { return deltaTime_; }
  // deltaTime smoothed over recent running frames (exponential, weight 0.2 for the newest frame); 0
  // while the game clock is held.
  float smoothDeltaTime() const { return gameClockPaused() ? 0 : smoothDeltaTime_; }
  // Seconds since the runtime started (the time of the current frame).
  float time() const { return seconds_; }
  // Seconds since the current scene was loaded.
  float timeSinceLevelLoad() const { return secondsSinceLevelLoad_; }
  // Frames begun since the start; the first frame is 1, 0 before any frame.
  int frameCount() const { return frameCount_; }
  // The frame rate the game asked for; the app loop decides what to do with it. 0 = not requested.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // The exact game clock.
  Ticks now() const { return now_; }
  // The exact real clock: every frame's step, held or not.
  Ticks realNow() const { return realNow_; }

  // --- the game clock's holds ---
  // While at least one hold is on, the game clock stands still: a frame advances the real clock and
  // frameCount only, deltaTime reads 0, nothing timed falls due, physics takes no step and routines are
  // not resumed; the game goes on from where it was when the last hold is released, with no jump.
  // Holds are named by their reason, so independent reasons overlap without releasing each other: the
  // runtime holds "application" while the application is paused (Runtime::SetApplicationPause); an
  // advert shown over the game holds its own. Holding a held reason or releasing a free one does
  // nothing. Code that must run on while the game is held (the advert's own countdown) reads realNow.
  void HoldGameClock(std::string_view reason) { holds_.emplace(reason); }
  void ReleaseGameClock(std::string_view reason) { holds_.erase(std::string(reason)); }
  bool gameClockPaused() const { return !holds_.empty(); }

  // Called by the runtime only.
  void Advance(double deltaSeconds);
  void MarkLevelLoaded() {
    levelLoadedAt_ = now_;
    readSeconds();
  }

 private:
  // Every-frame code reads the clock in float seconds many times a frame: converted once, when it moves.
  void readSeconds() {
    seconds_ = static_cast<float>(SecondsFromTicks(now_));
    secondsSinceLevelLoad_ = static_cast<float>(SecondsFromTicks(now_ - levelLoadedAt_));
  }

  Ticks now_ = 0;
  Ticks realNow_ = 0;
  std::set<std::string, std::less<>> holds_;
  Ticks levelLoadedAt_ = 0;
  float seconds_ = 0;
  float secondsSinceLevelLoad_ = 0;
  float deltaTime_ = 0;
  float smoothDeltaTime_ = 0;
  int frameCount_ = 0;
  int runningFrames_ = 0;  // frames in which the game clock ran
  int targetFrameRate_ = 0;
};

}  // namespace orchard
