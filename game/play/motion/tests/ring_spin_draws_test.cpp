// The turning ring's random choices: spin mode by level, speeds and their replacement, delays.

#include <gtest/gtest.h>

#include "game/play/motion/ring_spin_draws.hpp"

namespace orchard {
namespace {

struct SpinTypeCase {
  const char* what;
  bool hasCurves;
  int32_t level;
  double wantCurveShare;  // of 6000 draws
  // Highest type a draw may return; with 0 the range check alone already forces each draw to be
  // type 0.
  int32_t maxType;
};

class RingSpinTypeTest : public testing::TestWithParam<SpinTypeCase> {};

// Type 0 counts as no curve mode and a higher type as curve mode. The fixed seed keeps the run
// repeatable, and the margin of 0.03 leaves room for chance: a share of 0.5 passes with about 2820
// to 3180 curve draws.
TEST_P(RingSpinTypeTest, CurveModeShareByLevel) {
  const SpinTypeCase& c = GetParam();
  Random random(3);
  int curve = 0;
  for (int i = 0; i < 6000; ++i) {
    const int32_t type = DrawRingSpinType(random, c.hasCurves, c.level);
    ASSERT_GE(type, 0);
    ASSERT_LE(type, c.maxType) << c.what;
    if (type != 0) ++curve;
  }
  EXPECT_NEAR(curve / 6000.0, c.wantCurveShare, 0.03) << c.what;
}

// Levels 49 and 50 stand on either side of the step where type 2 joins; with types 0 to 2 equally
// likely, two of the three are curve modes.
INSTANTIATE_TEST_SUITE_P(Table, RingSpinTypeTest,
                         testing::Values(SpinTypeCase{"no curves: never", false, 80, 0.0, 0},
                                         SpinTypeCase{"level 1: one in two", true, 1, 0.5, 1},
                                         SpinTypeCase{"level 49: one in two", true, 49, 0.5, 1},
                                         SpinTypeCase{"level 50: two in three", true, 50, 2.0 / 3, 2},
                                         SpinTypeCase{"level 300: two in three", true, 300, 2.0 / 3, 2}));

TEST(RingSpeed, FastDrawsStandAndSlowOnesAreReplaced) {
  // Both values lie inside the slow band, so a fast draw cannot be mistaken for a replacement, and
  // an unreplaced slow draw such as 10 fails the check below.
  const std::vector<float> rotSpeed{-77, 42};
  Random random(5);
  int replaced = 0;
  for (int i = 0; i < 5000; ++i) {
    const RingSpeedDraw draw = DrawRingSpeed(random, rotSpeed);
    EXPECT_FALSE(draw.replacementMissing);
    const bool fast = (draw.speed > 100 && draw.speed <= 300) || (draw.speed >= -299 && draw.speed < -100);
    const bool fromList = draw.speed == -77 || draw.speed == 42;
    EXPECT_TRUE(fast || fromList) << draw.speed;
    if (fromList) ++replaced;
  }
  // 201 of the 600 values in [-299, 300] are slow.
  EXPECT_NEAR(replaced / 5000.0, 201.0 / 600, 0.03);
}

TEST(RingSpeed, BordersOfTheSlowBandAreReplacedToo) {
  // Find seeds whose first draw lands on each border, then check the replacement.
  const std::vector<float> rotSpeed{999};
  // 999 lies outside the drawn range, so it can only come from the list; -101 and 101 are the
  // nearest draws that must stay as they are.
  for (int wanted : {-100, 100, -101, 101}) {
    bool found = false;
    for (uint64_t seed = 0; seed < 20000 && !found; ++seed) {
      Random probe(seed);
      // The probe foretells the draw inside DrawRingSpeed because both generators start from the
      // same seed; this holds only while that function's first draw uses this same range.
      if (probe.Range(-299, 300) != wanted) continue;
      found = true;
      Random random(seed);
      const float speed = DrawRingSpeed(random, rotSpeed).speed;
      if (wanted == -100 || wanted == 100)
        EXPECT_EQ(speed, 999) << wanted;
      else
        EXPECT_EQ(speed, static_cast<float>(wanted));
    }
    // Without this, a border that no seed reached would pass untested.
    EXPECT_TRUE(found) << wanted;
  }
}

TEST(RingSpeed, EmptyReplacementListKeepsTheSlowDrawAndSaysSo) {
  Random random(8);
  bool sawMissing = false;
  for (int i = 0; i < 300; ++i) {
    const RingSpeedDraw draw = DrawRingSpeed(random, {});
    if (draw.replacementMissing) {
      sawMissing = true;
      EXPECT_GE(draw.speed, -100);
      EXPECT_LE(draw.speed, 100);
    }
  }
  // The range checks above run only for missing replacements, so this makes sure that at least one
  // occurred.
  EXPECT_TRUE(sawMissing);
}

TEST(RingSpeed, DelayWithinItsClosedRange) {
  Random random(9);
  for (int i = 0; i < 2000; ++i) {
    const float delay = DrawRingSpeedDelay(random);
    EXPECT_GE(delay, 2.2f);
    EXPECT_LE(delay, 7.2f);
  }
}

}  // namespace
}  // namespace orchard
