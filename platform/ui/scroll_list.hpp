#pragma once
// A scrolling list: its rectangle is a window onto `content` (a direct child with a RectTransform, usually
// holding a layout group that fits its height to its rows). What lies outside the rectangle is neither drawn
// nor hit. Dragging the pointer more than dragThreshold reference pixels after pressing inside it scrolls the
// content (vertically, or horizontally) and cancels the click of the button the press began on. The content
// is kept from leaving the window: when it is taller than the window its edges stay beyond the window's,
// otherwise its top stays at the window's top (left edge, horizontally).

#include "platform/core/component.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"

namespace orchard {

class ScrollList : public Component, public LayoutController {
 public:
  ObjectRef content;
  bool vertical = true;
  bool horizontal = false;
  float dragThreshold = 20;

  void VisitFields(FieldVisitor& v) override {
    v.field("content", content);
    v.field("vertical", vertical);
    v.field("horizontal", horizontal);
    v.field("dragThreshold", dragThreshold);
  }

  // Moves the content by `delta` (own local units) along the enabled axes, then keeps it inside.
  void ScrollBy(Vec2 delta);
  // Applies the bounds above to the content's place.
  void KeepContentInside();
  void ArrangeChildren(const LocalRect&) override { KeepContentInside(); }
};

}  // namespace orchard
