// The picked photo's scaled size: the shorter side becomes 128 pixels, the longer one keeps the ratio by
// integer division.

#include <gtest/gtest.h>

#include "game/ranking/avatar_resize.hpp"

namespace orchard {
namespace {

TEST(AvatarResize, TheShorterSideBecomes128AndTheLongerOneIsDividedDown) {
  const std::vector<std::pair<AvatarSize, AvatarSize>> cases = {
      {{1000, 500}, {256, 128}}, {{500, 1000}, {128, 256}}, {{300, 300}, {128, 128}},
      {{200, 300}, {128, 192}},  {{100, 50}, {256, 128}},   {{129, 128}, {129, 128}},
      {{128, 129}, {128, 129}},  {{1, 1}, {128, 128}},      {{333, 1000}, {128, 384}},  // 384.38 drops its rest
  };
  for (const auto& [picture, scaled] : cases) {
    const AvatarSize got = ScaledAvatarSize(picture.width, picture.height);
    EXPECT_EQ(got, scaled) << picture.width << " x " << picture.height << " gave " << got.width << " x "
                           << got.height;
  }
}

}  // namespace
}  // namespace orchard
