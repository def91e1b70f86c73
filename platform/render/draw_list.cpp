/*
 * Turns a picture region and a quad into a draw item of two triangles, and finds the box around a
 * quad. Items are appended in call order, which is the back-to-front order of the frame.
 */
#include "platform/render/draw_list.hpp"

#include <algorithm>
#include <utility>

#include "platform/render/sprite.hpp"

namespace orchard {

void DrawList::AddQuad(std::shared_ptr<const SpritePicture> picture, const PixelRect& source, const WorldQuad& quad,
                       Color color, bool flipX, bool flipY, std::optional<WorldRect> clip) {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (picture) {
    // Pixels become fractions of the picture: x 32 and width 64 in a picture 256 wide give u from
    // 0.125 to 0.375.
    u0 = static_cast<float>(source.x) / picture->width();
    u1 = static_cast<float>(source.x + source.width) / picture->width();
    v0 = static_cast<float>(source.y) / picture->height();
    v1 = static_cast<float>(source.y + source.height) / picture->height();
  }
  // Swapping the texture edges mirrors the picture while the corners stay where they are.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  // Corners run lower-left, lower-right, upper-right, upper-left; v grows downward in the picture.
  DrawVertex bl{quad.corners[0], {u0, v1}}, br{quad.corners[1], {u1, v1}}, tr{quad.corners[2], {u1, v0}},
      tl{quad.corners[3], {u0, v0}};
  items.push_back({std::move(picture), color, {bl, br, tr, bl, tr, tl}, clip});
}

WorldRect BoundsOf(const WorldQuad& quad) {
  // Starts from a real corner, since a box starting at zero would wrongly take in the origin.
  WorldRect r{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
  for (const Vec2& c : quad.corners) {
    r.left = std::min(r.left, c.x);
    r.right = std::max(r.right, c.x);
    r.bottom = std::min(r.bottom, c.y);
    r.top = std::max(r.top, c.y);
  }
  return r;
}

}  // namespace orchard
