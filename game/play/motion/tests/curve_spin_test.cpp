// The back-and-forth curve drive: where the position goes, when it turns back, the speed's sign.

#include <gtest/gtest.h>

#include "game/play/motion/curve_spin.hpp"

namespace orchard {
namespace {

// A ramp from 0 at t=0 to 1 at t=2 (linear tangents).
Curve Ramp() { return Curve({{0, 0, 0.5f, 0.5f}, {2, 1, 0.5f, 0.5f}}); }

// The inputs of a single StepCurveSpin call on Ramp, and the position, direction and speed it must
// return.
struct StepCase {
  const char* what;
  float time;
  int32_t dau;
  float deltaTime;
  float wantTime;
  int32_t wantDau;
  float wantSpeed;  // with speedCurves 400
};

class CurveSpinStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(CurveSpinStepTest, AdvancesTurnsAndSigns) {
  const StepCase& c = GetParam();
  const CurveSpinStep step = StepCurveSpin(Ramp(), c.time, c.dau, 400, c.deltaTime);
  EXPECT_FLOAT_EQ(step.timeCurves, c.wantTime) << c.what;
  EXPECT_EQ(step.dauCurves, c.wantDau) << c.what;
  EXPECT_NEAR(step.motorSpeed, c.wantSpeed, 1e-3f) << c.what;
}

// Each speed is the curve value × 400 × the new direction. At 1.5 the ramp gives 0.75, hence 300;
// at 2.4 the curve holds its end value 1 and the direction has just become -1, hence -400. At or
// before the first key the value is 0, so the speed is 0 whichever way it turns.
INSTANTIATE_TEST_SUITE_P(
    Table, CurveSpinStepTest,
    testing::Values(StepCase{"forward in the middle", 1.0f, 1, 0.5f, 1.5f, 1, 300},
                    StepCase{"backward in the middle: negative speed", 1.0f, -1, 0.5f, 0.5f, -1, -100},
                    StepCase{"reaching the last key turns back at once", 1.9f, 1, 0.1f, 2.0f, -1, -400},
                    StepCase{"passing the last key turns back", 1.9f, 1, 0.5f, 2.4f, -1, -400},
                    StepCase{"reaching the first key turns forward", 0.1f, -1, 0.1f, 0.0f, 1, 0},
                    StepCase{"passing the first key turns forward", 0.1f, -1, 0.5f, -0.4f, 1, 0},
                    StepCase{"the start (time 0, forward) is at the first key", 0.0f, 1, 0.0f, 0.0f, 1, 0}));

TEST(CurveSpin, SpeedChangesSignEachTimeThePositionTurnsBack) {
  // 60 fps over 10 s on a 2 s ramp: the direction flips at every end, never in between.
  const Curve ramp = Ramp();
  float time = 0;
  int32_t dau = 1;
  int flips = 0;
  for (int frame = 0; frame < 600; ++frame) {
    const CurveSpinStep step = StepCurveSpin(ramp, time, dau, 300, 1.0f / 60);
    if (step.dauCurves != dau) {
      ++flips;
      EXPECT_TRUE(step.timeCurves >= 2.0f - 1e-4f || step.timeCurves <= 1e-4f) << "flip at " << step.timeCurves;
    }
    // The ramp's values are not negative, so the speed must carry the sign of the new direction.
    // Using the old direction would fail on the frame that turns back at the last key.
    EXPECT_GE(step.motorSpeed * static_cast<float>(step.dauCurves), 0.0f);
    time = step.timeCurves;
    dau = step.dauCurves;
  }
  // 600 frames of 1/60 s make 10 s and one sweep takes 2 s, so about 5 turns are due; the band
  // leaves room for an end reached a frame early or late.
  EXPECT_GE(flips, 4);
  EXPECT_LE(flips, 6);
}

TEST(CurveSpin, EnteringCurveModeDrawsScaleAndCurveInRange) {
  CurveSpin spin;
  spin.animationCurves.assign(3, Ramp());
  // The index and the position start at values that must not survive, so the loop also shows that
  // entering curve mode overwrites them.
  spin.indexCurves = -5;
  spin.timeCurves = 7;
  Random random(11);
  bool seen[3] = {};
  for (int i = 0; i < 200; ++i) {
    spin.EnterCurveSpin(random);
    EXPECT_TRUE(spin.useCurves);
    EXPECT_EQ(spin.timeCurves, 0);
    EXPECT_GE(spin.speedCurves, 300);
    EXPECT_LE(spin.speedCurves, 499);
    // These two are ASSERTs because the index is used on seen just below, where a bad one would
    // write outside the array.
    ASSERT_GE(spin.indexCurves, 0);
    ASSERT_LE(spin.indexCurves, 2);
    seen[spin.indexCurves] = true;
  }
  // Over 200 draws the chance of missing one of three equally likely curves is negligible.
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

}  // namespace
}  // namespace orchard
