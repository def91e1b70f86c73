// A photo as the avatar cells show it: its lower-left square cut to the built-in avatars' outlined disc.

#include <gtest/gtest.h>

#include "game/ranking/round_photo.hpp"

namespace orchard {
namespace {

constexpr Rgba kSky{40, 120, 220, 255};
constexpr Rgba kGrass{30, 200, 60, 255};

// 128 wide, 160 high: sky above, the lower-left 128 × 128 square grass, so the square's choice shows.
Image SkyOverGrass() {
  Image photo(128, 160);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, y < 32 ? kSky : kGrass);
  return photo;
}

TEST(RoundPhoto, ShowsTheLowerLeftSquareInsideTheOutlinedDisc) {
  const Image round = RoundPhoto(SkyOverGrass(), 128);
  ASSERT_EQ(round.width(), 128);
  ASSERT_EQ(round.height(), 128);
  struct Case {
    const char* where;
    int x, y;
    Rgba expected;
  };
  const Case cases[] = {
      {"the centre", 64, 64, kGrass},
      {"just inside the outline", 64, 9, kGrass},  // 55.5 from the centre; the outline starts at 58
      {"on the outline", 64, 4, kAvatarOutline},   // 59.5 from the centre, the outline's middle
      {"a corner", 0, 0, Rgba{}},
      {"the opposite corner", 127, 127, Rgba{}},
      {"past the outline", 64, 0, Rgba{}},  // 63.5 from the centre; the disc ends at 62
  };
  for (const Case& c : cases) EXPECT_EQ(round.pixel(c.x, c.y), c.expected) << c.where;
}

TEST(RoundPhoto, TheSquareIsNoLargerThanAskedOrThanThePhoto) {
  EXPECT_EQ(RoundPhoto(SkyOverGrass(), 64).width(), 64);
  EXPECT_EQ(RoundPhoto(SkyOverGrass(), 64).pixel(32, 32), kGrass);  // the lower-left 64 square is grass
  EXPECT_EQ(RoundPhoto(SkyOverGrass(), 500).width(), 128);
  EXPECT_EQ(RoundPhoto(Image(1, 1), 128).width(), 1);
}

}  // namespace
}  // namespace orchard
