/*
 * Fills a ring slot with one fruit or bomb when it starts. Start makes the bomb draw and asks
 * MustHoldFruit whether the group can spare the slot; CreateBooms falls back to CreateFruits when
 * PlaceBomb reports failure. Both paths read the saved level, draw a kind, instantiate the
 * template under the slot and hinge it to a kinematic carrier. The group rule depends on earlier
 * siblings having been filled already, because it looks at the fruits they hold.
 */
#include "game/play/fruits/random_fruits.hpp"

#include <string>

#include "game/play/fruits/kind_draws.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {

int32_t CurrentLevel(Runtime& runtime) { return SavedProgress(runtime).GetInt(keys::kLevCount, 0); }

bool HoldsFruit(const Transform& slot) {
  // A fruit already marked for destruction is about to go, so it does not count as filling the
  // slot.
  for (const Transform* placed : slot.children())
    if (placed->gameObject().tag == "Fruits" && !placed->gameObject().markedForDestroy()) return true;
  return false;
}

void LogFallback(const Component& slot, const char* what, const KindDraw& draw, int32_t level) {
  slot.runtime().log().Info(slot.gameObject().path() + ": RandomFruits: no " + what + " kind drawn within " +
                            std::to_string(kMaxKindDraws) + " draws at level " + std::to_string(level) +
                            (draw.kind ? "; placing kind " + std::to_string(*draw.kind) : "; none is allowed"));
}

// A toss slot is a kinematic body moved by its animation: a fruit placed under it is hinged to it, so
// it rides the toss instead of staying pinned where it was placed. Turning rings are dynamic bodies
// and connect their fruits themselves (RandomRotation).
void HingeToKinematicCarrier(GameObject& placed) {
  HingeJoint2D* joint = placed.GetComponent<HingeJoint2D>();
  const Transform* carrier = placed.transform().parent();
  if (!joint || !carrier) return;
  // The search goes up through the ancestors, so the body may sit above the slot itself.
  Rigidbody2D* body = carrier->gameObject().GetComponentInParent<Rigidbody2D>();
  if (body && body->bodyType == RigidbodyType2D::Kinematic) joint->connectedBody = body;
}

}  // namespace

void RandomFruits::Start() {
  if (DrawSlotTakesBomb(runtime().random(), haveBoom) && !MustHoldFruit())
    CreateBooms();
  else
    CreateFruits();
}

// In a group of slots A, B and C, A and B return false on meeting a later slot. C returns true
// only if neither A nor B holds a fruit. A slot without a parent has no group and is never forced.
bool RandomFruits::MustHoldFruit() const {
  const Transform* group = transform().parent();
  if (!group) return false;
  bool afterMe = false;
  for (const Transform* sibling : group->children()) {
    if (sibling == &transform()) {
      afterMe = true;
      continue;
    }
    if (!sibling->gameObject().GetComponent<RandomFruits>()) continue;
    if (afterMe) return false;
    if (HoldsFruit(*sibling)) return false;
  }
  return true;
}

void RandomFruits::CreateFruits() {
  const int32_t level = CurrentLevel(runtime());
  const auto& templates = Modules::listFriuts;
  const KindDraw draw = DrawFruitKind(runtime().random(), indexFruits, static_cast<int32_t>(templates.size()),
                                      Modules::listIndexFruits, level);
  if (draw.fellBack) LogFallback(*this, "fruit", draw, level);
  if (!draw.kind) return;
  // Storing the drawn kind makes it the fixed kind for any later call on this slot.
  indexFruits = *draw.kind;
  const ObjectRef fruit = templates[static_cast<size_t>(indexFruits)];
  if (!fruit) {
    ReportMissing(*this, "CreateFruits",
                  "Modules.listFriuts[" + std::to_string(indexFruits) + "] is absent; no fruit placed");
    return;
  }
  HingeToKinematicCarrier(*Instantiate(fruit, &transform()));
  // Counted after the instantiation, so the early returns above leave the total unchanged.
  Modules::TotalFruit += 1;
}

void RandomFruits::CreateBooms() {
  if (!PlaceBomb()) CreateFruits();
}

bool RandomFruits::PlaceBomb() {
  const int32_t level = CurrentLevel(runtime());
  const auto& templates = Modules::listBooms;
  const KindDraw draw = DrawBombKind(runtime().random(), indexFruits, static_cast<int32_t>(templates.size()),
                                     Modules::listIndexBooms, level);
  if (draw.fellBack) LogFallback(*this, "bomb", draw, level);
  if (!draw.kind) return false;
  const ObjectRef bomb = templates[static_cast<size_t>(*draw.kind)];
  if (!bomb) return false;
  // Written only once a bomb is certain: after a failure CreateFruits must still see the original
  // indexFruits, not a bomb kind.
  indexFruits = *draw.kind;
  HingeToKinematicCarrier(*Instantiate(bomb, &transform()));
  return true;
}

}  // namespace orchard
