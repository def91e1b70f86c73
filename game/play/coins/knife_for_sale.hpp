#pragma once
// A knife shop entry as the in-play knife offer reads it: its price and whether it is owned. The shop lies
// above the play, so the play owns this base and the shop's entry button (ButtonManager) is it.

#include <cstdint>

#include "platform/core/component.hpp"

namespace orchard {

class Transform;

class KnifeForSale : public Component {
 public:
  int32_t cost = 0;

  // The entry's knife is owned.
  virtual bool CheckBought() = 0;
  // Gives the preview `objectShow` the spin of `objectElement` (a spinning icon), or no spin and a 47°
  // tilt.
  void UpdateRotateKnife(Transform& objectElement, Transform& objectShow);
};

}  // namespace orchard
