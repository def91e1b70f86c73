// The mixer's choice of the next ring: toss or turning, template indices, repeats from level 100.

#include <map>

#include <gtest/gtest.h>

#include "game/play/mixer/ring_choice.hpp"

namespace orchard {
namespace {

// One list length with the lowest and highest index its draws must reach, both inclusive.
struct IndexCase {
  int32_t count;
  int32_t low;
  int32_t high;
};

class TemplateIndexTest : public testing::TestWithParam<IndexCase> {};

TEST_P(TemplateIndexTest, EntryZeroOnlyForAListOfOne) {
  const IndexCase& c = GetParam();
  Random random(1);
  std::map<int32_t, int> seen;
  // The map is ordered, so its first and last keys are the extremes drawn. With at most 6 possible
  // values, 3000 draws leave practically no chance of missing one.
  for (int i = 0; i < 3000; ++i) ++seen[DrawTemplateIndex(random, c.count)];
  EXPECT_EQ(seen.begin()->first, c.low) << "count " << c.count;
  EXPECT_EQ(seen.rbegin()->first, c.high) << "count " << c.count;
  // Together with the two extremes this rules out gaps: for a count of 7 there must be 6 - 1 + 1 =
  // 6 different indices.
  EXPECT_EQ(static_cast<int32_t>(seen.size()), c.high - c.low + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TemplateIndexTest,
                         testing::Values(IndexCase{0, -1, -1}, IndexCase{1, 0, 0}, IndexCase{2, 1, 1},
                                         IndexCase{7, 1, 6}));

TEST(ChooseRing, OneRingInFiveIsATossRing) {
  Random random(2);
  int32_t old = 0;
  int toss = 0;
  for (int i = 0; i < 10000; ++i) {
    const auto choice = ChooseRing(random, 7, 3, 5, old);
    ASSERT_TRUE(choice);
    if (choice->kind == RingChoice::Kind::Toss) {
      ++toss;
      EXPECT_GE(choice->index, 1);
      EXPECT_LE(choice->index, 2);
    } else {
      // ChooseRing stores a turning index in old before it returns, so the two must agree.
      EXPECT_EQ(choice->index, old);
    }
  }
  // The standard deviation of the share over 10000 draws is sqrt(0.2 × 0.8 / 10000) = 0.004, so
  // the tolerance is nearly four of them.
  EXPECT_NEAR(toss / 10000.0, 0.2, 0.015);
}

// The comparison is made on each call and not once at the end, because the turning rings in
// between change old rightfully.
TEST(ChooseRing, TossRingLeavesTheLastTurningShape) {
  Random random(3);
  int32_t old = 4;
  for (int i = 0; i < 500; ++i) {
    const int32_t before = old;
    const auto choice = ChooseRing(random, 7, 3, 5, old);
    if (choice->kind == RingChoice::Kind::Toss) {
      EXPECT_EQ(old, before);
    }
  }
}

// With two templates the draw runs from 1 to 1. Level 99 matters: from 100 on, a repeat could
// return the starting value 0 of old, which is a valid index in a list of two.
TEST(ChooseRing, TwoTurningTemplatesBelowLevel100AlwaysUseTheSecond) {
  Random random(4);
  int32_t old = 0;
  for (int i = 0; i < 500; ++i) {
    const auto choice = ChooseRing(random, 2, 0, 99, old);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->kind, RingChoice::Kind::Turning);
    EXPECT_EQ(choice->index, 1);
  }
}

struct RepeatCase {
  int32_t level;
  double wantRepeatShare;  // turning rings that repeat the previous one, with 9 templates
};

class RepeatTest : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatTest, FromLevel100TwoInThreeRepeat) {
  const RepeatCase& c = GetParam();
  Random random(5);
  int32_t old = 3;
  int turning = 0, repeats = 0;
  for (int i = 0; i < 12000; ++i) {
    const int32_t before = old;
    const auto choice = ChooseRing(random, 9, 2, c.level, old);
    // Toss rings leave old alone and would dilute the share. About 12000 × 4/5 = 9600 turning
    // rings remain to be counted.
    if (choice->kind != RingChoice::Kind::Turning) continue;
    ++turning;
    // A fresh draw that happens to land on the previous index looks the same as a repeat here,
    // which is why the expected share at level 100 is about 0.708 and not 0.667.
    if (choice->index == before) ++repeats;
  }
  EXPECT_NEAR(static_cast<double>(repeats) / turning, c.wantRepeatShare, 0.02) << "level " << c.level;
}

// Below 100 a repeat is a chance draw among 8 entries; from 100 it is 2/3 + 1/3 × 1/8.
INSTANTIATE_TEST_SUITE_P(Table, RepeatTest,
                         testing::Values(RepeatCase{99, 1.0 / 8}, RepeatCase{100, 2.0 / 3 + 1.0 / 24},
                                         RepeatCase{250, 2.0 / 3 + 1.0 / 24}));

TEST(ChooseRing, MissingKindFallsBackToTheOther) {
  Random random(6);
  int32_t old = 0;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ChooseRing(random, 0, 3, 5, old)->kind, RingChoice::Kind::Toss);
    EXPECT_EQ(ChooseRing(random, 3, 0, 5, old)->kind, RingChoice::Kind::Turning);
  }
  EXPECT_FALSE(ChooseRing(random, 0, 0, 5, old));
}

// Index 40 lies outside a list of 3, so the first call draws 1 or 2 even when a repeat comes up,
// and stores it. Later calls may repeat that stored index.
TEST(ChooseRing, RepeatOfAShapeNoLongerInTheListDrawsAfresh) {
  Random random(7);
  int32_t old = 40;
  for (int i = 0; i < 100; ++i) {
    const auto choice = ChooseRing(random, 3, 0, 200, old);
    EXPECT_GE(choice->index, 1);
    EXPECT_LE(choice->index, 2);
  }
}

}  // namespace
}  // namespace orchard
