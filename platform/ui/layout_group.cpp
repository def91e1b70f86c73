/*
 * Arranges a group's children in two steps: a subclass's place() puts them in a block measured
 * from (0, 0) with y down, then ArrangeChildren aligns that block in the padded rectangle and
 * writes the children's RectTransforms. The children's positions take effect when they are laid
 * out afterwards, so the group has to be arranged before them.
 */
#include "platform/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/ui/rect_transform.hpp"

namespace orchard {

void LayoutGroup::VisitFields(FieldVisitor& v) {
  v.field("paddingLeft", paddingLeft);
  v.field("paddingRight", paddingRight);
  v.field("paddingTop", paddingTop);
  v.field("paddingBottom", paddingBottom);
  v.field("childAlignment", childAlignment);
  v.field("fitContent", fitContent);
}

void LayoutGroup::ArrangeChildren(const LocalRect& own) {
  std::vector<Placed> children;
  for (Transform* child : transform().children()) {
    GameObject& object = child->gameObject();
    RectTransform* rect = object.GetComponent<RectTransform>();
    // Skipped children take no slot, so hiding a row closes the gap it leaves.
    if (!object.activeSelf() || object.markedForDestroy() || !rect) continue;
    // The size starts as the child's own; the axis groups keep it and the grid replaces it with
    // cellSize.
    children.push_back({rect, {}, rect->sizeDelta});
  }
  float innerWidth = own.width - paddingLeft - paddingRight;
  float innerHeight = own.height - paddingTop - paddingBottom;
  Vec2 block = place(children, innerWidth);
  if (fitContent) {
    RectTransform* self = GetComponent<RectTransform>();
    Vec2 fitted = fittedSize({block.x + paddingLeft + paddingRight, block.y + paddingTop + paddingBottom},
                             self ? self->sizeDelta : Vec2{});
    // `own` was measured before this, so the new size shapes the group's rectangle only at its
    // next layout.
    if (self) self->sizeDelta = fitted;
    // Keeps a block taller than the old rectangle from being shifted up: with 200 inside and a
    // block of 500, middle alignment would otherwise start at -150 instead of 0.
    innerHeight = std::max(innerHeight, block.y);
  }
  // The block's upper-left corner inside the padded rectangle, by the alignment's column and row.
  int column = std::clamp(childAlignment, 0, 8) % 3, row = std::clamp(childAlignment, 0, 8) / 3;
  // Half the free width per column: with 300 inside and a block of 200, columns 0, 1 and 2 add 0,
  // 50 and 100.
  float startX = paddingLeft + (innerWidth - block.x) * 0.5f * static_cast<float>(column);
  float startY = paddingTop + (innerHeight - block.y) * 0.5f * static_cast<float>(row);
  for (Placed& placed : children) {
    RectTransform& child = *placed.child;
    // With both anchors on one point, sizeDelta is the child's whole size. A 100 × 40 child with a
    // centred pivot, at the very corner, gets anchoredPosition (50, -20).
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = placed.size;
    // anchoredPosition is the pivot's offset from the group's upper-left corner (y up).
    child.anchoredPosition = {startX + placed.topLeft.x + child.pivot.x * placed.size.x,
                              -(startY + placed.topLeft.y + (1 - child.pivot.y) * placed.size.y)};
  }
}

void AxisLayoutGroup::VisitFields(FieldVisitor& v) {
  LayoutGroup::VisitFields(v);
  v.field("spacing", spacing);
}

Vec2 AxisLayoutGroup::place(std::vector<Placed>& children, float) {
  float along = 0, across = 0;
  for (Placed& placed : children) {
    placed.topLeft = vertical_ ? Vec2{0, along} : Vec2{along, 0};
    along += (vertical_ ? placed.size.y : placed.size.x) + spacing;
    across = std::max(across, vertical_ ? placed.size.x : placed.size.y);
  }
  // The loop adds spacing after the last child too, so it is taken off here: three children of 50
  // with spacing 10 sum to 180 and give 170. An empty group has length 0, not -spacing.
  float length = children.empty() ? 0 : along - spacing;
  return vertical_ ? Vec2{across, length} : Vec2{length, across};
}

Vec2 AxisLayoutGroup::fittedSize(Vec2 block, Vec2 current) const {
  return vertical_ ? Vec2{current.x, block.y} : Vec2{block.x, current.y};
}

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
  LayoutGroup::VisitFields(v);
  v.field("cellSize", cellSize);
  v.field("spacing", spacing);
  v.field("columns", columns);
}

Vec2 GridLayoutGroup::place(std::vector<Placed>& children, float innerWidth) {
  // n cells need n - 1 gaps, hence the one spacing added to the width: 430 wide with cells of 100
  // and spacing 10 gives 440 / 110 = 4. The minimum of 1 keeps the divisions by perRow below valid
  // in a narrow group.
  int perRow = columns > 0 ? columns
                           : std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x) / (cellSize.x + spacing.x))));
  int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    children[i].size = cellSize;
    children[i].topLeft = {static_cast<float>(i % perRow) * (cellSize.x + spacing.x),
                           static_cast<float>(i / perRow) * (cellSize.y + spacing.y)};
  }
  if (count == 0) return {};
  // Rows round up, so 7 children at 3 per row take 3 rows. A single short row counts only its
  // filled columns, so alignment places the visible cells.
  int usedColumns = std::min(count, perRow), rows = (count + perRow - 1) / perRow;
  return {usedColumns * (cellSize.x + spacing.x) - spacing.x, rows * (cellSize.y + spacing.y) - spacing.y};
}

Vec2 GridLayoutGroup::fittedSize(Vec2 block, Vec2 current) const { return {current.x, block.y}; }

}  // namespace orchard
