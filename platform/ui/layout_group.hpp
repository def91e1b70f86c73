#pragma once
// Layout groups place their active children (those with a RectTransform) so that cloned rows, icons and
// cells line up: one after another in a row or a column, or in a grid of cells. They set each child's anchors
// to the group's upper-left corner and its anchoredPosition (grid: also its size); the children keep their
// own size and pivot. childAlignment places the whole block inside the group's rectangle (padding removed),
// 0..8 = upper-left, upper-centre, upper-right, middle-left ... lower-right. With fitContent the group sets
// its own size along its direction (grid: its height) to hold the block, which a scrolling list's content
// needs.

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/canvas.hpp"

namespace orchard {

class LayoutGroup : public Component, public LayoutController {
 public:
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  int32_t childAlignment = 0;
  bool fitContent = false;

  void VisitFields(FieldVisitor& v) override;
  void ArrangeChildren(const LocalRect& own) override;

 protected:
  struct Placed {
    class RectTransform* child;
    Vec2 topLeft;  // of the child's rectangle, from the block's upper-left corner, y down
    Vec2 size;
  };
  // Places the children inside a block starting at (0, 0) and returns the block's size.
  virtual Vec2 place(std::vector<Placed>& children, float innerWidth) = 0;
  // The group's own size that fitContent sets from the block size.
  virtual Vec2 fittedSize(Vec2 block, Vec2 current) const = 0;
};

// Children one after another along one axis, `spacing` apart.
class AxisLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  void VisitFields(FieldVisitor& v) override;

 protected:
  explicit AxisLayoutGroup(bool vertical) : vertical_(vertical) {}
  Vec2 place(std::vector<Placed>& children, float innerWidth) override;
  Vec2 fittedSize(Vec2 block, Vec2 current) const override;

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public AxisLayoutGroup {
 public:
  HorizontalLayoutGroup() : AxisLayoutGroup(false) {}
};

class VerticalLayoutGroup : public AxisLayoutGroup {
 public:
  VerticalLayoutGroup() : AxisLayoutGroup(true) {}
};

// Cells of cellSize, left to right then top to bottom; `columns` per row (0: as many as fit the width).
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing;
  int32_t columns = 0;
  void VisitFields(FieldVisitor& v) override;

 protected:
  Vec2 place(std::vector<Placed>& children, float innerWidth) override;
  Vec2 fittedSize(Vec2 block, Vec2 current) const override;
};

}  // namespace orchard
