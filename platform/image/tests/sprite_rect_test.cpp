// Sprite rectangles given from the picture's lower-left corner, mapped to stored (top-down) rows, and pivots.

#include "platform/image/sprite_rect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/image/crop.hpp"
#include "platform/image/tests/test_pictures.hpp"

namespace orchard {
namespace {

// A stored row is the picture height minus the rectangle's y minus its own height. For "inside"
// that is 50 - 5 - 20 = 25, while x, width and height pass through.
TEST(SpriteRect, LowerLeftRectanglesMapToTopDownRows) {
  // A 100x50 picture.
  const struct {
    const char* name;
    LowerLeftRect rect;
    PixelRect expected;
  } cases[] = {
      {"whole picture", {0, 0, 100, 50}, {0, 0, 100, 50}},
      {"bottom-left corner", {0, 0, 10, 10}, {0, 40, 10, 10}},
      {"top-right corner", {90, 40, 10, 10}, {90, 0, 10, 10}},
      {"top row", {0, 49, 100, 1}, {0, 0, 100, 1}},
      {"bottom row", {0, 0, 100, 1}, {0, 49, 100, 1}},
      {"inside", {20, 5, 30, 20}, {20, 25, 30, 20}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToTopDownRect(c.rect, 100, 50), c.expected) << c.name;
}

// The edges are exact: 91 + 10 = 101 is one more than the width of 100, and 41 + 10 = 51 is one
// more than the height of 50.
TEST(SpriteRect, RectanglesOutsideThePictureAreRefused) {
  // The sum of two such values does not fit in an int, so a bounds check that adds position and
  // size as ints cannot be relied on to refuse this rectangle.
  constexpr int kHuge = std::numeric_limits<int>::max();
  const std::pair<const char*, LowerLeftRect> cases[] = {
      {"empty", {0, 0, 0, 10}},           {"negative height", {0, 0, 10, -1}}, {"left of the picture", {-1, 0, 10, 10}},
      {"one past the right", {91, 0, 10, 10}}, {"one past the top", {0, 41, 10, 10}}, {"overflowing", {kHuge, kHuge, kHuge, kHuge}},
  };
  for (const auto& [name, rect] : cases) EXPECT_THROW(ToTopDownRect(rect, 100, 50), ImageError) << name;
}

// x is the fraction times the width, and y is one minus the fraction, times the height, because
// pivots count upwards and pixels downwards. {0.25, 1.5} on a 30x20 frame gives 7.5 and (1 - 1.5)
// * 20 = -10, so a pivot may lie outside its frame.
TEST(SpriteRect, PivotFractionsBecomePixelsFromTheTopLeft) {
  const struct {
    Pivot pivot;
    float x, y;
  } cases[] = {
      {{0.5f, 0.5f}, 15, 10}, {{0, 0}, 0, 20}, {{1, 1}, 30, 0}, {{0.5f, 0}, 15, 20}, {{0.25f, 1.5f}, 7.5f, -10},
  };
  for (const auto& c : cases) {
    const SpriteFrame frame = MakeSpriteFrame({10, 10, 30, 20}, c.pivot, 100, 50);
    EXPECT_EQ(frame.pixels, (PixelRect{10, 20, 30, 20}));
    EXPECT_FLOAT_EQ(frame.pivotX, c.x);
    EXPECT_FLOAT_EQ(frame.pivotY, c.y);
  }
  // A NaN fraction has to throw, or it would carry through the arithmetic into the frame's pivot.
  EXPECT_THROW(MakeSpriteFrame({0, 0, 10, 10}, {std::nanf(""), 0.5f}, 100, 50), ImageError);
}

TEST(SpriteRect, TheLowerHalfOfAPictureIsItsBottomRows) {
  const Image picture = testing::Quadrants(40, 20);
  // The rectangle becomes {0, 10, 20, 10}, the blue quadrant. Without the flip the crop would
  // start at row 0 and come out red.
  const Image lowerLeft = Crop(picture, ToTopDownRect({0, 0, 20, 10}, 40, 20));
  EXPECT_EQ(lowerLeft.pixel(0, 0), testing::kBlue);
  EXPECT_EQ(lowerLeft.pixel(19, 9), testing::kBlue);
}

}  // namespace
}  // namespace orchard
