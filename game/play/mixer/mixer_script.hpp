#pragma once
// The mixer at the bottom of the screen: it catches the cut pieces and owns the ring in play.
//
// A piece tagged "Cutted" lights the next fill layer (child FruitCount of the mixer's child 0), tinted
// with the start colour of the particle system on the piece's child 0 (its splash, shown at
// (−1.8, −1.8, 0) for 1 s), fires the animation trigger "FruitHit" and is removed 0.02 s later. When as
// many counted pieces have come as the ring had fruits, the ring is cleared: the knife found by a
// lookup gets cantPlay and the level its ringChanging (which holds every knife, the successor of a
// flying one included), the clear sound plays, and 0.8 s later FruitDesIns lifts both and, while the
// camera's "Playable" is 1, builds the next ring. "CuttedExtra" pieces only show their splash and are removed.
//
// A toss ring is cleared only once every group of it has been tossed (TossController::EveryGroupTossed):
// its slots count their fruits as they show.
// A piece counts only while a ring is in play and Modules.TotalFruit is above 0, so pieces still
// falling from a removed ring never clear the next one; a layer index past the fill layers lights
// nothing.
//
// InsFruitCon replaces the ring: a toss ring (GameManager.FruitStorageToss) one time in five, else a
// turning ring (FruitStorageRotate), cloned at (0, 1.8, 0); its slots count TotalFruit up again from 0.
// DesFruitCon removes the ring and empties the mixer (end of a play).

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class LevelScreen;

class MixerScript : public Component {
 public:
  int32_t FruitCount = 0;
  ComponentRef<LevelScreen> gm;
  int32_t indexOldShape = 0;

  static void Methods(MethodTable<MixerScript>& m) {
    m.add("InsFruitCon", &MixerScript::InsFruitCon);
    m.add("FruitDesIns", &MixerScript::FruitDesIns);
    m.add("DesFruitCon", &MixerScript::DesFruitCon);
  }
  void VisitFields(FieldVisitor& v) override;

  // Adds the trace's "ring" dump section (ring_dump.hpp).
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(const TriggerContact& contact) override;

  void InsFruitCon();
  void FruitDesIns();
  void DesFruitCon();

 private:
  LevelScreen* Screen();
  void ReceiveCounted(GameObject& piece);
  void ReleaseSplash(GameObject& piece, Vec3 at);
  void HideFillLayers();
  void BlockKnife(bool blocked);
  bool PlayStillRunning();
};

}  // namespace orchard
