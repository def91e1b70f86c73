// Which kinds a ring slot may place at a level, and the bounded draws with their fallbacks.

#include <map>

#include <gtest/gtest.h>

#include "game/play/fruits/kind_draws.hpp"

namespace orchard {
namespace {

// Keeps the pairs in the order given, which matters because the first record of a kind decides.
// The ObjectRef stays empty, as the gate reads just index and level.
std::vector<IndexLevelFruits> Records(std::initializer_list<std::pair<int32_t, int32_t>> kindLevels) {
  std::vector<IndexLevelFruits> records;
  for (auto [kind, level] : kindLevels) records.emplace_back(kind, level, ObjectRef{});
  return records;
}

struct AllowedCase {
  const char* what;
  std::vector<IndexLevelFruits> records;
  int32_t kind;
  int32_t level;
  bool want;
};

class KindAllowedTest : public testing::TestWithParam<AllowedCase> {};

TEST_P(KindAllowedTest, FirstRecordDecides) {
  const AllowedCase& c = GetParam();
  EXPECT_EQ(KindAllowed(c.records, c.kind, c.level), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, KindAllowedTest,
                         testing::Values(AllowedCase{"no record: always", Records({{1, 5}}), 2, 0, true},
                                         AllowedCase{"below its level", Records({{2, 5}}), 2, 4, false},
                                         AllowedCase{"at its level", Records({{2, 5}}), 2, 5, true},
                                         AllowedCase{"above its level", Records({{2, 5}}), 2, 60, true},
                                         AllowedCase{"only the first record counts (open)", Records({{2, 1}, {2, 9}}), 2,
                                                     3, true},
                                         AllowedCase{"only the first record counts (locked)", Records({{2, 9}, {2, 1}}),
                                                     2, 3, false},
                                         AllowedCase{"level 0 record is open at level 0", Records({{0, 0}}), 0, 0,
                                                     true}));

TEST(DrawFruitKind, LockedKindNeverPlacedBelowItsLevelAndPlacedFromIt) {
  const auto records = Records({{3, 5}});
  for (int32_t level : {1, 4, 5, 9}) {
    // A fixed seed per level makes the counts repeatable, so the tolerance below does not pass or
    // fail by chance from run to run.
    Random random(static_cast<uint64_t>(level));
    std::map<int32_t, int> counts;
    for (int i = 0; i < 4000; ++i) {
      const KindDraw draw = DrawFruitKind(random, -1, 4, records, level);
      ASSERT_TRUE(draw.kind.has_value());
      // With one kind of four locked, a draw is refused one time in four, so 64 refusals in a row
      // are practically impossible.
      EXPECT_FALSE(draw.fellBack);
      ++counts[*draw.kind];
    }
    // From level 5 the four kinds are equally likely, so kind 3 should take about 1000 of 4000
    // draws. The share's standard deviation is about 0.007, which makes 0.03 a margin of more than
    // four deviations.
    if (level < 5)
      EXPECT_EQ(counts[3], 0) << "level " << level;
    else
      EXPECT_NEAR(counts[3] / 4000.0, 0.25, 0.03) << "level " << level;
    EXPECT_GT(counts[0], 0);
  }
}

TEST(DrawFruitKind, FixedKindStandsWhileAllowedAndIsDrawnOtherwise) {
  Random random(1);
  const auto records = Records({{2, 10}});
  EXPECT_EQ(DrawFruitKind(random, 1, 4, records, 1).kind, 1);
  // Level 10 is exactly the record's level, which checks that the gate includes its boundary.
  EXPECT_EQ(DrawFruitKind(random, 2, 4, records, 10).kind, 2);
  // One level lower the fixed kind is refused, and so is every 2 that the draw brings up; the
  // repeats give such draws a chance to occur.
  for (int i = 0; i < 200; ++i) {
    const KindDraw draw = DrawFruitKind(random, 2, 4, records, 9);
    ASSERT_TRUE(draw.kind);
    EXPECT_NE(*draw.kind, 2);
  }
}

TEST(DrawFruitKind, FixedKindWithoutTemplateIsDrawnInstead) {
  Random random(2);
  for (int i = 0; i < 200; ++i) {
    // Kind 7 has no record and would pass the level gate; the range check against 3 templates is
    // what refuses it.
    const KindDraw draw = DrawFruitKind(random, 7, 3, {}, 1);
    ASSERT_TRUE(draw.kind);
    EXPECT_GE(*draw.kind, 0);
    EXPECT_LT(*draw.kind, 3);
  }
}

struct FallbackCase {
  const char* what;
  int32_t kindCount;
  std::vector<IndexLevelFruits> records;
  int32_t level;
  std::optional<int32_t> want;
};

class FruitFallbackTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(FruitFallbackTest, BoundedDrawEnds) {
  const FallbackCase& c = GetParam();
  Random random(4);
  const KindDraw draw = DrawFruitKind(random, -1, c.kindCount, c.records, c.level);
  EXPECT_EQ(draw.kind, c.want) << c.what;
  // The rows get here by different routes: locked kinds use up all the draws and then the scan
  // finds nothing, while a count of 0 returns before a draw from an empty range could be made.
  EXPECT_TRUE(draw.fellBack) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FruitFallbackTest,
    testing::Values(FallbackCase{"every kind locked: none", 3, Records({{0, 9}, {1, 9}, {2, 9}}), 1, std::nullopt},
                    FallbackCase{"no templates: none", 0, {}, 1, std::nullopt}));

TEST(DrawFruitKind, OneOpenKindAmongManyLockedIsFoundByDrawOrFallback) {
  // 200 kinds, only kind 137 open: the bound may be reached, and then the fallback finds it.
  std::vector<IndexLevelFruits> records;
  for (int32_t kind = 0; kind < 200; ++kind)
    if (kind != 137) records.emplace_back(kind, 50, ObjectRef{});
  Random random(6);
  // Each draw hits 137 with a chance of 1 in 200, so about 73% of calls use up their 64 draws.
  // Fifty calls therefore exercise both the draw and the scan, and fellBack is left unchecked
  // because either value is right.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(DrawFruitKind(random, -1, 200, records, 3).kind, 137);
}

TEST(DrawBombKind, KindOneComesOneTimeInFour) {
  Random random(7);
  int ones = 0;
  for (int i = 0; i < 8000; ++i) {
    const KindDraw draw = DrawBombKind(random, -1, 2, {}, 1);
    ASSERT_TRUE(draw.kind);
    ASSERT_TRUE(*draw.kind == 0 || *draw.kind == 1);
    if (*draw.kind == 1) ++ones;
  }
  // The standard deviation of the share over 8000 draws is about 0.005, so 0.02 allows roughly
  // four deviations.
  EXPECT_NEAR(ones / 8000.0, 0.25, 0.02);
}

struct BombCase {
  const char* what;
  int32_t fixedKind;
  int32_t kindCount;
  std::vector<IndexLevelFruits> records;
  int32_t level;
  std::optional<int32_t> want;  // every draw gives this
};

class BombDrawTest : public testing::TestWithParam<BombCase> {};

TEST_P(BombDrawTest, GatedAndBounded) {
  const BombCase& c = GetParam();
  Random random(12);
  // Repeating the call shows that the result is forced and not a lucky draw. With kind 0 locked,
  // for example, three draws in four are refused, yet both the later draws and the scan can only
  // end at kind 1.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(DrawBombKind(random, c.fixedKind, c.kindCount, c.records, c.level).kind, c.want)
      << c.what;
}

// In the last row the bomb draw yields just 0 or 1, both locked, so kind 2 can come only from the
// scan after the bound.
INSTANTIATE_TEST_SUITE_P(
    Table, BombDrawTest,
    testing::Values(BombCase{"gold bomb locked: always kind 0", -1, 2, Records({{1, 20}}), 3, 0},
                    BombCase{"plain bomb locked: always kind 1", -1, 2, Records({{0, 20}}), 3, 1},
                    BombCase{"both locked: none", -1, 2, Records({{0, 20}, {1, 20}}), 3, std::nullopt},
                    BombCase{"only one template: kind 1 never placed", -1, 1, {}, 3, 0},
                    BombCase{"fixed kind without template: drawn", 5, 1, {}, 3, 0},
                    BombCase{"fixed kind allowed stands", 1, 2, {}, 3, 1},
                    BombCase{"only a third kind open: the fallback finds it", -1, 3, Records({{0, 20}, {1, 20}}), 3,
                             2}));

TEST(DrawSlotTakesBomb, NeverWithoutHaveBoomAndAboutOneInFiveWithIt) {
  Random random(13);
  int bombs = 0;
  for (int i = 0; i < 5000; ++i) {
    // This call draws nothing from random, so it does not disturb the sequence measured by the
    // next one.
    EXPECT_FALSE(DrawSlotTakesBomb(random, false));
    if (DrawSlotTakesBomb(random, true)) ++bombs;
  }
  EXPECT_NEAR(bombs / 5000.0, 0.2, 0.02);
}

}  // namespace
}  // namespace orchard
