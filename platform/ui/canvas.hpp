#pragma once
// The root of a UI tree. It lays the reference 1080 × 1920 screen over its camera's view (the Camera on
// an ancestor, else the main camera): its own scale becomes (view height / 1920) world units per
// reference pixel, so its children place themselves in reference pixels and have world positions in the
// units sprites use. Under the main camera it moves with the camera's shake. Canvases draw over all
// sprite renderers, in sortingOrder (then creation) order.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/ui/rect_transform.hpp"

namespace orchard {

class Canvas : public Component {
 public:
  int32_t sortingOrder = 0;

  void VisitFields(FieldVisitor& v) override { v.field("sortingOrder", sortingOrder); }

  // The reference screen around the canvas's origin, in its local units.
  static LocalRect ReferenceRect() { return {-540, -960, 1080, 1920}; }
  // Sets the canvas's scale from its camera (see above).
  void FitToCamera();
};

// Implemented by components that place their children (layout groups) or parts of their subtree (a
// slider's fill) before those lay themselves out.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  // `own` is the controller's own rectangle, just laid out.
  virtual void ArrangeChildren(const LocalRect& own) = 0;
};

}  // namespace orchard
