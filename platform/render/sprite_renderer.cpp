/*
 * Exposes a sprite renderer's fields to visitors and works out where its sprite lies in the world.
 * worldBounds is built on worldQuad, so both follow the transform at the time of the call and both
 * give nothing without a sprite. The flips do not change the corners.
 */
#include "platform/render/sprite_renderer.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace orchard {

void SpriteRenderer::VisitFields(FieldVisitor& v) {
  v.field("sprite", sprite);
  v.field("color", color);
  v.field("sortingLayerName", sortingLayerName);
  v.field("sortingOrder", sortingOrder);
  v.field("flipX", flipX);
  v.field("flipY", flipY);
  v.field("isVisible", visible_, FieldFlag::Private);
}

std::optional<WorldQuad> SpriteRenderer::worldQuad() const {
  if (!sprite) return std::nullopt;
  Vec2 lo = sprite->localMin(), hi = sprite->localMax();
  const Transform& at = transform();
  auto world = [&](float x, float y) {
    Vec3 p = at.TransformPoint({x, y, 0});
    return Vec2{p.x, p.y};
  };
  // Counter-clockwise from the lower-left corner, in the sprite's local space; the world z is
  // dropped.
  return WorldQuad{{world(lo.x, lo.y), world(hi.x, lo.y), world(hi.x, hi.y), world(lo.x, hi.y)}};
}

std::optional<WorldRect> SpriteRenderer::worldBounds() const {
  if (auto quad = worldQuad()) return BoundsOf(*quad);
  return std::nullopt;
}

}  // namespace orchard
