#pragma once
// A slider: a value from 0 to 1 (writes outside are clamped) shown by its fill object, whose RectTransform
// is stretched from the left edge of its parent to `value` of its width. An interactable slider follows the
// pointer while pressed. Sliders do not block taps by default: HUD bars are sliders.

#include "platform/ui/canvas.hpp"
#include "platform/ui/selectable.hpp"

namespace orchard {

class Slider : public Selectable, public LayoutController {
 public:
  ObjectRef fillRect;

  Slider() { blocksTaps = false; }
  void VisitFields(FieldVisitor& v) override;

  float value() const { return value_; }
  void SetValue(float value);

  void ArrangeChildren(const LocalRect& own) override;

 protected:
  void OnPress(Vec2 local) override { OnDrag(local); }
  void OnDrag(Vec2 local) override;

 private:
  float value_ = 0;
  LocalRect own_;
};

}  // namespace orchard
