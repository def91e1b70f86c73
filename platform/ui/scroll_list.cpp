#include "platform/ui/scroll_list.hpp"

#include "platform/core/runtime.hpp"

namespace orchard {
namespace {

// How far the content [lo, hi] must move to respect the window [viewLo, viewHi]; `startAtHigh` aligns a short
// content with the window's high edge (the top) rather than its low edge (the left).
float Correction(float lo, float hi, float viewLo, float viewHi, bool startAtHigh) {
  if (hi - lo <= viewHi - viewLo) return startAtHigh ? viewHi - hi : viewLo - lo;
  if (lo > viewLo) return viewLo - lo;
  if (hi < viewHi) return viewHi - hi;
  return 0;
}

}  // namespace

void ScrollList::ScrollBy(Vec2 delta) {
  RectTransform* inner = content ? content->GetComponent<RectTransform>() : nullptr;
  if (!inner) return;
  // Moving the transform is enough: the next layout takes the move into anchoredPosition.
  Vec3 at = inner->transform().localPosition();
  inner->transform().SetLocalPosition(at + Vec3{horizontal ? delta.x : 0, vertical ? delta.y : 0, 0});
  KeepContentInside();
}

void ScrollList::KeepContentInside() {
  RectTransform* inner = content ? content->GetComponent<RectTransform>() : nullptr;
  RectTransform* window = GetComponent<RectTransform>();
  if (!inner || !window) return;
  Vec3 at = inner->transform().localPosition();
  const LocalRect& r = inner->rect();
  const LocalRect& view = window->rect();
  Vec2 fix;
  if (vertical) fix.y = Correction(at.y + r.yMin, at.y + r.yMax(), view.yMin, view.yMax(), true);
  if (horizontal) fix.x = Correction(at.x + r.xMin, at.x + r.xMax(), view.xMin, view.xMax(), false);
  if (fix.x == 0 && fix.y == 0) return;
  inner->transform().SetLocalPosition(at + Vec3{fix.x, fix.y, 0});
}

}  // namespace orchard
