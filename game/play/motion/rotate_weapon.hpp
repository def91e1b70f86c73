#pragma once
// Spins the waiting knife about the screen axis at speedRotate degrees per second, scaled by the
// frame time, so the turn per second is the same at any frame rate. The knife adds and removes it.

#include "platform/core/component.hpp"

namespace orchard {

class RotateWeapon : public Component {
 public:
  float speedRotate = -200;

  void VisitFields(FieldVisitor& v) override { v.field("speedRotate", speedRotate); }
  void Update() override;
};

}  // namespace orchard
