/*
 * Keeps the count of lost lives as an index into the row's children, so the icons themselves are
 * the life total. Start fills the row, ReductLife moves the index forward, ResetLife takes it back
 * to 0, and CheckGameOver compares it with the child count.
 */
#include "game/play/lives/life_controller.hpp"

#include "game/state/requirements.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

void PlayIconState(Transform& icon, std::string_view state) {
  if (Animator* animator = icon.gameObject().GetComponent<Animator>()) animator->Play(state, 0, 0);
}

}  // namespace

void LifeController::Methods(MethodTable<LifeController>& m) { m.add("ResetLife", &LifeController::ResetLife); }

void LifeController::VisitFields(FieldVisitor& v) {
  v.field("maxLife", maxLife);
  v.field("indexNow", indexNow);
}

void LifeController::Start() {
  if (transform().childCount() == 0) {
    ReportMissing(*this, "Start", "the row has no icon template; no lives");
    return;
  }
  GameObject& iconTemplate = transform().GetChild(0)->gameObject();
  // Starts at 1 because the template is itself the first icon: maxLife 2 makes one clone.
  for (int i = 1; i < maxLife; ++i) Instantiate(iconTemplate, &transform());
}

void LifeController::ResetLife() {
  for (Transform* icon : transform().children()) PlayIconState(*icon, "BGLifeIdle");
  indexNow = 0;
}

void LifeController::ReductLife(int32_t numReduct) {
  for (int32_t i = 0; i < numReduct; ++i) {
    // With two icons and indexNow at 1, a loss of 3 plays the second icon, then stops with
    // indexNow at 2. An icon without an animator still counts as a life.
    if (indexNow >= transform().childCount()) return;
    PlayIconState(*transform().GetChild(indexNow), "BGLifePlay");
    indexNow += 1;
  }
}

bool LifeController::CheckGameOver() const { return indexNow >= transform().childCount(); }

}  // namespace orchard
