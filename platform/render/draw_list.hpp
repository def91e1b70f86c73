#pragma once
// A frame as plain data: textured or solid triangles in world units, back to front. Building it needs no
// GPU (tests check order and colours headless); the SDL renderer draws it.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/image/sprite_rect.hpp"
#include "platform/render/view.hpp"

namespace orchard {

class SpritePicture;

struct DrawVertex {
  Vec2 position;  // world units
  Vec2 uv;        // 0..1 across the picture's nominal size, v down
};

struct DrawItem {
  std::shared_ptr<const SpritePicture> picture;  // none: a solid colour
  Color color;                                   // multiplies the picture (tint with alpha)
  std::vector<DrawVertex> triangles;             // three vertices a triangle
  std::optional<WorldRect> clip;                 // drawn only inside this world rectangle
};

// The four corners of a quad in world units, counter-clockwise from the lower-left.
struct WorldQuad {
  Vec2 corners[4];
};

// The axis-aligned world rectangle around the quad.
WorldRect BoundsOf(const WorldQuad& quad);

struct DrawList {
  View view;
  std::vector<DrawItem> items;

  // Adds `source` (pixels of `picture`, top-down convention) stretched over `quad`; with no picture a solid
  // quad. Flips mirror the picture inside the quad.
  void AddQuad(std::shared_ptr<const SpritePicture> picture, const PixelRect& source, const WorldQuad& quad,
               Color color, bool flipX = false, bool flipY = false, std::optional<WorldRect> clip = std::nullopt);
};

}  // namespace orchard
