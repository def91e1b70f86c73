#pragma once
// Drives a toss ring: its slots (children, hidden with their animators disabled until tossed) are shown
// one at a time at random, the first timeStart seconds after the ring starts and then every timeCheck
// seconds, until every slot is cut empty (a slot is empty when its first child holds no fruit).

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class TossController : public Component {
 public:
  float timeStart = 1;
  float timeCheck = 1;
  std::vector<int32_t> indexCanToss;

  static void Methods(MethodTable<TossController>& m) { m.add("TossFruits", &TossController::TossFruits); }
  void VisitFields(FieldVisitor& v) override;
  void Start() override;

  // Drops the empty slots; tosses a random remaining one and comes back in timeCheck seconds, or falls
  // silent when none is left.
  void TossFruits();

  // Every slot holding fruits has been tossed at least once. Until then the ring's fruit count
  // (Modules.TotalFruit, counted as each group shows) is not the whole ring, so the mixer waits.
  bool EveryGroupTossed() const;

 private:
  bool SlotIsEmpty(int32_t index) const;

  std::vector<bool> tossed_;
};

}  // namespace orchard
