/*
 * Resolves anchors, size and pivot against the parent's rectangle into an own rectangle and a
 * local position. The parent must be laid out first, since its rectangle is the input.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"

namespace orchard {

void RectTransform::VisitFields(FieldVisitor& v) {
  v.field("anchorMin", anchorMin);
  v.field("anchorMax", anchorMax);
  v.field("anchoredPosition", anchoredPosition);
  v.field("sizeDelta", sizeDelta);
  v.field("pivot", pivot);
  // Copied into clones, so a clone placed elsewhere is seen as moved (see the header).
  v.field("lastWritten", lastWritten_, FieldFlag::NoFile | FieldFlag::NoDump);
  v.field("laidOut", laidOut_, FieldFlag::NoFile | FieldFlag::NoDump);
}

void RectTransform::LayOut(const LocalRect& parent) {
  Transform& at = transform();
  Vec3 local = at.localPosition();
  float minX = parent.xMin + parent.width * anchorMin.x, maxX = parent.xMin + parent.width * anchorMax.x;
  float minY = parent.yMin + parent.height * anchorMin.y, maxY = parent.yMin + parent.height * anchorMax.y;
  // Separate anchors stretch the object: anchors 0 and 1 across a parent 1080 wide with
  // sizeDelta.x -40 give a width of 1040.
  float width = maxX - minX + sizeDelta.x, height = maxY - minY + sizeDelta.y;
  Vec2 anchor{minX + (maxX - minX) * pivot.x, minY + (maxY - minY) * pivot.y};
  // If x was last written as 100 and is now 130, anchoredPosition.x grows by 30, so the position
  // computed below is 130 again.
  if (laidOut_ && !(local == lastWritten_))
    anchoredPosition = anchoredPosition + Vec2{local.x - lastWritten_.x, local.y - lastWritten_.y};
  else if (!laidOut_ && (local.x != 0 || local.y != 0))
    anchoredPosition = Vec2{local.x, local.y} - anchor;
  rect_ = {-pivot.x * width, -pivot.y * height, width, height};
  Vec3 position{anchor.x + anchoredPosition.x, anchor.y + anchoredPosition.y, local.z};
  if (!(position == local)) at.SetLocalPosition(position);
  // Must equal what the transform holds, or the next layout would take this write for a move.
  lastWritten_ = position;
  laidOut_ = true;
}

}  // namespace orchard
