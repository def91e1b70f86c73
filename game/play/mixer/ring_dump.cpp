/*
 * Registers a callback that builds one JSON section from the live scene each time it runs. The
 * callback looks up the mixer and the level screen afresh, takes the ring from the level screen's
 * activeFruitCont, and walks that ring's FruitBlastScript components for the per-target entries.
 */
#include "game/play/mixer/ring_dump.hpp"

#include <nlohmann/json.hpp>

#include "game/play/fruits/fruit_blast_script.hpp"
#include "game/play/mixer/mixer_script.hpp"
#include "game/play/round/level_screen.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/colliders2d.hpp"

namespace orchard {

namespace {

nlohmann::json WorldPosition(const GameObject& object) {
  const Vec3 at = object.transform().position();
  // Two numbers in braces become a JSON array, so a position of (1.5, 2, 0) gives [1.5, 2.0]; z is
  // dropped.
  return {at.x, at.y};
}

nlohmann::json DumpRing(GameObject& ring) {
  nlohmann::json targets = nlohmann::json::array();
  for (FruitBlastScript* target : ring.GetComponentsInChildren<FruitBlastScript>()) {
    GameObject& object = target->gameObject();
    // A switched-off collider is what counts as struck; a target with no collider at all reads as
    // false.
    const Collider2D* collider = object.GetComponent<Collider2D>();
    targets.push_back({{"path", object.path()},
                       {"tag", object.tag},
                       {"struck", collider != nullptr && !collider->enabled()},
                       {"children", object.transform().childCount()},
                       {"position", WorldPosition(object)}});
  }
  return {{"name", ring.name}, {"position", WorldPosition(ring)}, {"targets", targets}};
}

}  // namespace

void AddRingDumpSection(Runtime& runtime) {
  runtime.AddDumpSection("ring", [&runtime]() -> nlohmann::json {
    nlohmann::json section;
    section["TotalFruit"] = Modules::TotalFruit;
    const MixerScript* mixer = OptionalObjectOfType<MixerScript>(runtime.scene());
    section["FruitCount"] = mixer ? nlohmann::json(mixer->FruitCount) : nlohmann::json();
    const LevelScreen* gm = OptionalObjectOfType<LevelScreen>(runtime.scene());
    GameObject* ring = gm ? gm->activeFruitCont.get() : nullptr;
    section["ring"] = ring ? DumpRing(*ring) : nlohmann::json();
    return section;
  });
}

}  // namespace orchard
