#pragma once
// The base of UI widgets that draw (Image, Text): a colour (tint with alpha) and how they take part in
// hit-testing. raycastTarget: a press over the widget hits it (and so the selectable element it belongs to).
// blocksTaps: a press that hits it counts as a press over the UI (UiEvents::pressBeganOverUi), so panels keep
// taps from reaching the game behind them; HUD texts and bars leave it off.

#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"

namespace orchard {

class Runtime;
struct UiNode;

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  bool blocksTaps = false;

  void VisitFields(FieldVisitor& v) override {
    v.field("color", color);
    v.field("raycastTarget", raycastTarget);
    v.field("blocksTaps", blocksTaps);
  }

  // Appends the widget as it stands, laid out and placed as `node` says, in `color` (what the overlay made
  // of the widget's own colour: a selectable's state tint, or an outline's colour), moved by `shift` world
  // units (the outline's copies).
  virtual void AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) = 0;
};

inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace orchard
