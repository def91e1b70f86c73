/*
 * Holds a value and shows it during layout by moving the fill's right anchor; drags are measured
 * against the rectangle remembered from the last layout pass.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/ui/rect_transform.hpp"

namespace orchard {

void Slider::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.field("fillRect", fillRect);
  v.field("value", value_);
}

void Slider::SetValue(float value) { value_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

void Slider::ArrangeChildren(const LocalRect& own) {
  own_ = own;
  SetValue(value_);  // a scene file may hold any number
  RectTransform* fill = fillRect ? fillRect->GetComponent<RectTransform>() : nullptr;
  if (!fill) return;
  fill->anchorMin.x = 0;
  fill->anchorMax.x = value_;
}

void Slider::OnDrag(Vec2 local) {
  // The width test avoids a division by zero. With xMin -300 and width 600, x = -150 gives 0.25.
  if (interactable && own_.width > 0) SetValue((local.x - own_.xMin) / own_.width);
}

}  // namespace orchard
