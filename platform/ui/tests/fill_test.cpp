// Which part of a filled image shows for a fill amount, and that amounts are kept within 0..1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/fill.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {
namespace {

struct Bounds {
  float xMin, yMin, xMax, yMax;
};

Bounds BoundsOf(const std::vector<Vec2>& points) {
  Bounds b{1, 1, 0, 0};
  for (Vec2 p : points) b = {std::min(b.xMin, p.x), std::min(b.yMin, p.y), std::max(b.xMax, p.x), std::max(b.yMax, p.y)};
  return b;
}

struct FillCase {
  FillSpec spec;
  float amount;
  float area;      // what shows
  Bounds covered;  // the box around it
};

TEST(Fill, ShowsTheAmountFromItsOrigin) {
  const FillCase cases[] = {
      {{FillMethod::Horizontal, 0}, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
      {{FillMethod::Horizontal, 1}, 0.3f, 0.3f, {0.7f, 0, 1, 1}},
      {{FillMethod::Vertical, 0}, 0.25f, 0.25f, {0, 0, 1, 0.25f}},
      {{FillMethod::Vertical, 1}, 0.25f, 0.25f, {0, 0.75f, 1, 1}},
      {{FillMethod::Horizontal, 0}, 1.8f, 1, {0, 0, 1, 1}},  // clamped
      // Radial from the bottom, clockwise: a quarter is the lower-left quadrant's sweep toward the left.
      {{FillMethod::Radial360, 0, true}, 0.25f, 0.25f, {0, 0, 0.5f, 0.5f}},
      {{FillMethod::Radial360, 0, false}, 0.25f, 0.25f, {0.5f, 0, 1, 0.5f}},
      {{FillMethod::Radial360, 2, true}, 0.5f, 0.5f, {0.5f, 0, 1, 1}},  // from the top, clockwise: the right half
      {{FillMethod::Radial360, 1, true}, 1.0f, 1.0f, {0, 0, 1, 1}},
      {{FillMethod::Radial360, 3, false}, 0.125f, 0.125f, {0, 0, 0.5f, 0.5f}},
  };
  for (const FillCase& c : cases) {
    std::vector<Vec2> triangles = FillTriangles(c.spec, c.amount);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.spec.method) << " origin " << c.spec.origin
                                    << " clockwise " << c.spec.clockwise << " amount " << c.amount);
    EXPECT_NEAR(TrianglesArea(triangles), c.area, 1e-4);
    Bounds b = BoundsOf(triangles);
    EXPECT_NEAR(b.xMin, c.covered.xMin, 1e-4);
    EXPECT_NEAR(b.yMin, c.covered.yMin, 1e-4);
    EXPECT_NEAR(b.xMax, c.covered.xMax, 1e-4);
    EXPECT_NEAR(b.yMax, c.covered.yMax, 1e-4);
  }
}

TEST(Fill, NothingShowsAtZeroOrBelowOrForNotANumber) {
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
    for (float amount : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()})
      EXPECT_TRUE(FillTriangles({method, 0, true}, amount).empty());
}

TEST(Fill, RadialSweepTurnsWithTheAmount) {
  // The sweep's angle is amount × 360°: at each eighth the shown area is that eighth, between them it grows.
  for (int origin = 0; origin < 4; ++origin)
    for (bool clockwise : {true, false}) {
      float previous = 0;
      for (int step = 1; step <= 40; ++step) {
        float amount = static_cast<float>(step) / 40;
        float area = TrianglesArea(FillTriangles({FillMethod::Radial360, origin, clockwise}, amount));
        EXPECT_GT(area, previous) << "origin " << origin << " amount " << amount;
        if (step % 5 == 0) {
          EXPECT_NEAR(area, amount, 1e-4) << "origin " << origin << " amount " << amount;
        }
        previous = area;
      }
    }
}

TEST(Fill, ImageKeepsItsFillAmountWithinRange) {
  UiImage image;
  for (auto [written, kept] : {std::pair{0.4f, 0.4f}, {1.5f, 1.0f}, {-2.0f, 0.0f},
                               {std::numeric_limits<float>::infinity(), 0.0f}}) {
    image.SetFillAmount(written);
    EXPECT_FLOAT_EQ(image.fillAmount(), kept) << written;
  }
}

}  // namespace
}  // namespace orchard
