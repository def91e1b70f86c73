#pragma once
// A slot of a ring template. At its start it places one fruit (counted in Modules.TotalFruit) or, when
// haveBoom allows and a one-in-five draw says so, a bomb (not counted), of a kind the current level
// ("LevCount") allows; indexFruits >= 0 fixes the kind while it is allowed.
//
// Every group of sibling slots ends with at least one fruit, so every ring can be cleared: the last slot
// of a group places a fruit instead of a bomb when no earlier sibling holds one. A bomb slot whose bomb
// kinds are all locked places a fruit. Draws are bounded (kind_draws.hpp); a fallback is logged, and a
// level that allows no fruit kind at all places nothing (logged). A fruit or bomb placed below a
// kinematic body (a toss slot) is hinged to that body.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class RandomFruits : public Component {
 public:
  int32_t indexFruits = -1;
  bool haveBoom = false;

  static void Methods(MethodTable<RandomFruits>& m) {
    m.add("CreateFruits", &RandomFruits::CreateFruits);
    m.add("CreateBooms", &RandomFruits::CreateBooms);
  }
  void VisitFields(FieldVisitor& v) override {
    v.field("indexFruits", indexFruits);
    v.field("haveBoom", haveBoom);
  }

  void Start() override;
  // Places a fruit of an allowed kind as this slot's child and counts it.
  void CreateFruits();
  // Places a bomb of an allowed kind as this slot's child; a fruit when no bomb kind is allowed.
  void CreateBooms();

 private:
  // The last slot of its group with no fruit among its earlier siblings.
  bool MustHoldFruit() const;
  bool PlaceBomb();
};

}  // namespace orchard
