#pragma once
// Layout data of a UI object, in pixels of the reference 1080 × 1920 screen (a canvas scales them to
// world units): anchors (fractions of the parent's rectangle), a size beyond the anchors, a pivot
// (fractions of the own rectangle) and the pivot's offset from the anchor point.
//
// The canvas lays its tree out before hit-testing and before drawing: it writes the object's local
// position from anchoredPosition. Code may still move a UI object through its Transform: a local position
// that differs from the one last written is taken as a move and shifts anchoredPosition by the same amount,
// so the object stays where it was put. An object whose local position is not (0, 0) when it is first laid
// out (a clone placed at a point, or a scene object given a transform position) keeps that place too: its
// anchoredPosition is made from it.

#include "platform/core/component.hpp"

namespace orchard {

// A rectangle in an object's own local units (reference pixels), y up.
struct LocalRect {
  float xMin = 0, yMin = 0, width = 0, height = 0;
  float xMax() const { return xMin + width; }
  float yMax() const { return yMin + height; }
  bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax() && p.y >= yMin && p.y <= yMax(); }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  void VisitFields(FieldVisitor& v) override;

  // The own rectangle as of the last layout, around the pivot at (0, 0).
  const LocalRect& rect() const { return rect_; }

  // Lays this object out inside `parent` (the parent's rectangle in the parent's local units): sets the
  // rectangle and writes the local position (see above).
  void LayOut(const LocalRect& parent);

 private:
  LocalRect rect_;
  Vec3 lastWritten_;
  bool laidOut_ = false;
};

}  // namespace orchard
