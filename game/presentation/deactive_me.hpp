#pragma once
// Hides its own object when told to: a cue for animation events and buttons (the game's code never
// calls it).

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class DeactiveMe : public Component {
 public:
  static void Methods(MethodTable<DeactiveMe>& m);
  // Makes its own object inactive at once.
  void DeactiveMeNow();
};

}  // namespace orchard
