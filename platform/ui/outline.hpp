#pragma once
// An outline effect on the graphics of its object (images and texts): each is drawn four times first, moved
// by (±effectDistance.x, ±effectDistance.y) reference pixels, in effectColor. Disabling the component hides
// the outline (the knife shop marks the chosen entry this way).

#include "platform/core/component.hpp"

namespace orchard {

class Outline : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};

  void VisitFields(FieldVisitor& v) override {
    v.field("effectColor", effectColor);
    v.field("effectDistance", effectDistance);
  }
};

}  // namespace orchard
