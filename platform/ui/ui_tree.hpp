#pragma once
// The shown UI of a scene, laid out (LayOutUi) and listed in drawing order (CollectUi, back to front):
// every canvas that is active and enabled, by sortingOrder then creation, and below each its active
// objects depth-first in child order. Hit-testing walks the same list front to back, so what is drawn
// on top is hit first.

#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/ui/rect_transform.hpp"

namespace orchard {

class GameObject;
class Scene;

// A uniform scaling about a point in world units (a pressed button's shrink), p' = p × scale + offset.
struct PressTransform {
  float scale = 1;
  Vec2 offset;
  Vec2 Apply(Vec2 p) const { return p * scale + offset; }
  // This transform applied after `inner`.
  PressTransform After(const PressTransform& inner) const { return {scale * inner.scale, inner.offset * scale + offset}; }
};

struct UiNode {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;  // nullptr for an object without layout data
  std::optional<WorldRect> clip;  // the scrolling list it lies in
  PressTransform press;
  int depth = 0;                  // below its canvas

  // A point in the object's local units in world units, pressed.
  Vec2 WorldPoint(Vec2 local) const;
  // The corners of `local` (the object's local units) in world units, pressed.
  WorldQuad WorldCorners(const LocalRect& local) const;
  // The world point in the object's local units (not pressed: hits follow the layout, not the animation).
  Vec2 LocalFromWorld(Vec2 world) const;
};

// Fits every shown canvas to the camera and lays out its objects: rect transforms, then the layout
// groups that place children, parents before children.
void LayOutUi(const Scene& scene);
// Lists the shown objects of every canvas as last laid out (see above); changes nothing.
std::vector<UiNode> CollectUi(const Scene& scene);

}  // namespace orchard
