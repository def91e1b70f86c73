#pragma once
// The look of one knife shop entry (see button_manager.hpp for the entry's layout): the knife in use
// has its outline on and fills the preview; owned knives show white, the others as black shapes.
// Knife 0 counts as owned from the first refresh on.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class KnifeSel : public Component {
 public:
  static void Methods(MethodTable<KnifeSel>& m) { m.add("Check", &KnifeSel::Check); }
  void OnEnable() override { Check(); }
  void Check();
};

// Hides its own object (cued by the end of the knife shop's closing animation).
class KnifeSelDeactive : public Component {
 public:
  static void Methods(MethodTable<KnifeSelDeactive>& m) { m.add("Deact", &KnifeSelDeactive::Deact); }
  void Deact();
};

}  // namespace orchard
