#pragma once
// Staging helpers for scenarios of the ring, its fruits and the mixer on the real level scene: the ring
// in play, its targets, and a knife's touch delivered to both objects the way physics delivers a
// trigger contact (knife first, then the target), for scenarios that need a given fruit struck.

#include <vector>

#include "game/play/fruits/fruit_blast_script.hpp"
#include "game/play/mixer/mixer_script.hpp"
#include "platform/physics/colliders2d.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {

class RingScene : public LevelScene {
 protected:
  // Starts a play on a fresh install: the first tap builds a ring; returns once its fruits have started
  // and the ring has connected them (CreateSpin, 0.1 s).
  void StartPlayWithRing(uint64_t seed = 7) {
    Start(seed);
    Frames(2);
    Tap();
    ASSERT_TRUE(RunUntil([&] { return Modules::TotalFruit > 0 && AllTargetsStarted(); }, 30));
    Frames(8);
  }

  GameObject& Ring() {
    GameObject* ring = gm().activeFruitCont.get();
    if (!ring) throw std::runtime_error("no ring in play");
    return *ring;
  }
  std::vector<FruitBlastScript*> Targets() { return Ring().GetComponentsInChildren<FruitBlastScript>(); }
  std::vector<FruitBlastScript*> Fruits() {
    std::vector<FruitBlastScript*> fruits;
    for (FruitBlastScript* target : Targets())
      if (target->gameObject().tag == "Fruits") fruits.push_back(target);
    return fruits;
  }
  MixerScript& mixer() {
    MixerScript* found = runtime().scene().FindObjectOfType<MixerScript>();
    if (!found) throw std::runtime_error("the level scene has no mixer");
    return *found;
  }

  // The contact of `knife` and `target` as the physics step reports it to both objects.
  void Strike(KnifeScript& knife, GameObject& target) {
    GameObject& blade = knife.gameObject();
    runtime().DispatchTriggerEnter(blade, {target.ref(), target.GetComponent<Collider2D>()});
    runtime().DispatchTriggerEnter(target, {blade.ref(), blade.GetComponent<Collider2D>()});
  }

 private:
  bool AllTargetsStarted() {
    if (!gm().activeFruitCont) return false;
    const auto targets = Targets();
    if (targets.empty()) return false;
    for (FruitBlastScript* target : targets)
      if (!target->gm) return false;
    return true;
  }
};

}  // namespace orchard
