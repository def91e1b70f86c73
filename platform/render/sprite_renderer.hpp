#pragma once
// Draws a sprite at its object's transform: tint (with alpha), sorting layer and order, flips.
// isVisible(): enabled, on an active object, with a sprite whose world bounds overlap the main camera's view,
// as of the end of the previous frame (the visibility pass runs once a frame, windowed or headless, so
// everything in one frame reads the same answer).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/sorting.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class SpriteRenderer : public Component {
 public:
  AssetRef<Sprite> sprite;
  Color color;
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  void VisitFields(FieldVisitor& v) override;

  bool isVisible() const { return visible_; }
  SortingKey sortingKey() const { return {SortingLayerRank(sortingLayerName), sortingOrder}; }
  // The sprite's corners in world units now; nothing without a sprite.
  std::optional<WorldQuad> worldQuad() const;
  // The axis-aligned world rectangle around worldQuad().
  std::optional<WorldRect> worldBounds() const;

  // Set by the visibility pass only.
  void SetVisibleFromPass(bool visible) { visible_ = visible; }

 private:
  bool visible_ = false;
};

}  // namespace orchard
