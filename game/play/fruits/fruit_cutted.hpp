#pragma once
// A cut fruit's piece. When it is first shown (the cut activates it) it waits 0.2 s, then MoveToMixer
// makes it a solid falling body on physics layer 8 without drag, which the mixer's geometry leads into
// the mixer's trigger.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class FruitCutted : public Component {
 public:
  // The physics layer of falling pieces (collides with the mixer's geometry only).
  static constexpr int kFallingPieceLayer = 8;

  static void Methods(MethodTable<FruitCutted>& m) { m.add("MoveToMixer", &FruitCutted::MoveToMixer); }

  void Awake() override;
  void MoveToMixer();
};

}  // namespace orchard
