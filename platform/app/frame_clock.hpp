#pragma once
// Where each frame's time step comes from: a fixed step (headless: every frame the same, so runs
// repeat exactly) or the wall clock (a window), held to the game's requested frame rate.

#include <chrono>

namespace orchard {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // The step of the frame about to begin, in seconds (> 0). `targetFrameRate` is the rate the game
  // asked for (0: none requested).
  virtual double NextFrame(int targetFrameRate) = 0;
};

class FixedFrameClock : public FrameClock {
 public:
  explicit FixedFrameClock(double frameSeconds) : frameSeconds_(frameSeconds) {}
  double NextFrame(int /*targetFrameRate*/) override { return frameSeconds_; }

 private:
  double frameSeconds_;
};

// Waits until a frame of the target rate (60 when none is requested) has passed since the last frame
// began, then returns the real time elapsed, clamped to kLongestStep so that a stall (a dragged
// window, a debugger) moves the game on by one long frame, not by the whole stall. Where something else
// paces the frames (a browser's animation frames), it does not wait: a wait there would only spin.
class RealTimeFrameClock : public FrameClock {
 public:
  static constexpr double kLongestStep = 0.1;
  static constexpr int kDefaultFrameRate = 60;
  enum class Pacing { Waits, PacedByCaller };
  explicit RealTimeFrameClock(Pacing pacing = Pacing::Waits) : pacing_(pacing) {}
  double NextFrame(int targetFrameRate) override;

 private:
  using Clock = std::chrono::steady_clock;
  Pacing pacing_;
  Clock::time_point lastFrame_{};
  bool started_ = false;
};

}  // namespace orchard
