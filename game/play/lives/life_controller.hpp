#pragma once
// The row of life icons. The lives are the row's children: at start the first child (the icon
// template, with an animator holding "BGLifeIdle" and "BGLifePlay") is cloned until the row holds
// maxLife icons. Each lost life plays the next icon out; the round is lost when none is left.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class LifeController : public Component {
 public:
  int32_t maxLife = 2;
  int32_t indexNow = 0;

  static void Methods(MethodTable<LifeController>& m);
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  // Every icon back to "BGLifeIdle"; indexNow = 0.
  void ResetLife();
  // Plays out the next numReduct icons ("BGLifePlay"), never past the last; 0 or less does nothing.
  void ReductLife(int32_t numReduct);
  // True when indexNow has reached the number of icons.
  bool CheckGameOver() const;
};

}  // namespace orchard
