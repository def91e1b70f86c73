/*
 * Cuts the lower-left square of a photo to an outlined disc, pixel by pixel. The distance of a
 * pixel's centre from the middle gives two coverages: the one at the outer edge sets the alpha,
 * the one at the inner edge sets how far the photo's colour turns into the outline's.
 */
#include "game/ranking/round_photo.hpp"

#include <algorithm>
#include <cmath>

namespace orchard {
namespace {

// The built-in avatars' proportions in their 256-pixel square: a disc of radius 120 outlined 8 wide.
constexpr float kDiscRadius = 120.0f / 256.0f;
// Half the outline lies on each side of the disc radius: at side 128 the radius is 60 and the
// outline runs from 58 to 62.
constexpr float kOutlineHalfWidth = 4.0f / 256.0f;

// A linear ramp one pixel wide: 1 from half a pixel inside the edge, 0.5 on it, 0 from half a
// pixel outside.
float Coverage(float edgeMinusDistance) { return std::clamp(edgeMinusDistance + 0.5f, 0.0f, 1.0f); }

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, float share) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
}

}  // namespace

Image RoundPhoto(const Image& photo, int side) {
  side = std::min({side, photo.width(), photo.height()});
  Image round(side, side);
  const float centre = side / 2.0f;
  const float outer = side * (kDiscRadius + kOutlineHalfWidth);
  const float inner = side * (kDiscRadius - kOutlineHalfWidth);
  const int top = photo.height() - side;  // rows run top-down: the lower-left square starts here
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float distance = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
      const float shown = Coverage(outer - distance);
      // Pixels wholly outside the disc keep the value the new image started with.
      if (shown == 0.0f) continue;
      const float outline = 1.0f - Coverage(inner - distance);
      const Rgba source = photo.pixel(x, top + y);
      round.setPixel(x, y, Rgba{Mix(source.r, kAvatarOutline.r, outline), Mix(source.g, kAvatarOutline.g, outline),
                                Mix(source.b, kAvatarOutline.b, outline),
                                static_cast<std::uint8_t>(std::lround(Mix(source.a, 255, outline) * shown))});
    }
  }
  return round;
}

}  // namespace orchard
