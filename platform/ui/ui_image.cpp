/*
 * Turns a UI node into triangles for the draw list, built on the world quad of the object's
 * rectangle. A simple image adds the whole quad; a filled one is first cut in the unit square,
 * then mapped onto the quad. Nothing is added without a rectangle or when the fill is empty.
 */
#include "platform/ui/ui_image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_tree.hpp"

namespace orchard {

void UiImage::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.field("sprite", sprite);
  v.field("type", type);
  v.field("fillMethod", fillMethod);
  v.field("fillOrigin", fillOrigin);
  v.field("fillClockwise", fillClockwise);
  v.field("fillAmount", fillAmount_);
}

// VisitFields exposes the raw member, past SetFillAmount, so reading clamps again. NaN and
// infinities give 0; std::clamp alone would let NaN through.
float UiImage::fillAmount() const { return std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.0f, 1.0f) : 0.0f; }

void UiImage::SetFillAmount(float amount) { fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f; }

void UiImage::AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) {
  if (!node.rect) return;
  WorldQuad quad = node.WorldCorners(node.rect->rect());
  for (Vec2& corner : quad.corners) corner = corner + shift;
  std::shared_ptr<const SpritePicture> picture = sprite ? sprite->picture() : nullptr;
  PixelRect source = sprite ? sprite->pixels() : PixelRect{};
  if (type == ImageType::Simple) {
    list.AddQuad(picture, source, quad, color, false, false, node.clip);
    return;
  }
  std::vector<Vec2> unit = FillTriangles({fillMethod, fillOrigin, fillClockwise}, fillAmount());
  if (unit.empty()) return;
  // The quad is a parallelogram (an affine image of the rectangle), so unit points map linearly.
  Vec2 origin = quad.corners[0], across = quad.corners[1] - quad.corners[0], up = quad.corners[3] - quad.corners[0];
  DrawItem item{picture, color, {}, node.clip};
  item.triangles.reserve(unit.size());
  for (Vec2 u : unit) {
    // Unit y runs up while picture rows run down: with source.y 32, height 16 and a picture 64
    // high, u.y = 1 gives 32/64 = 0.5 and u.y = 0 gives 0.75.
    Vec2 uv{u.x, 1 - u.y};
    if (picture)
      uv = {(source.x + u.x * source.width) / static_cast<float>(picture->width()),
            (source.y + (1 - u.y) * source.height) / static_cast<float>(picture->height())};
    item.triangles.push_back({origin + across * u.x + up * u.y, uv});
  }
  list.items.push_back(std::move(item));
}

}  // namespace orchard
