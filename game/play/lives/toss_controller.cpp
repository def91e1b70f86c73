/*
 * Shows the ring's slots in random order through a call that reschedules itself. Start lists every
 * slot and queues the first TossFruits; each toss prunes the emptied slots, shows one of the rest
 * and queues the next. EveryGroupTossed reads the marks left by those tosses.
 */
#include "game/play/lives/toss_controller.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void TossController::VisitFields(FieldVisitor& v) {
  v.field("timeStart", timeStart);
  v.field("timeCheck", timeCheck);
  v.field("indexCanToss", indexCanToss);
}

void TossController::Start() {
  indexCanToss.clear();
  for (int32_t i = 0; i < transform().childCount(); ++i) indexCanToss.push_back(i);
  tossed_.assign(static_cast<size_t>(transform().childCount()), false);
  Invoke("TossFruits", timeStart);
}

bool TossController::SlotIsEmpty(int32_t index) const {
  const Transform* slot = transform().GetChild(index);
  return slot->childCount() == 0 || slot->GetChild(0)->childCount() == 0;
}

void TossController::TossFruits() {
  // Pruned on every call, since slots are emptied between tosses. A tossed slot that still holds
  // fruit stays listed and can be picked again.
  std::erase_if(indexCanToss, [this](int32_t index) {
    return index < 0 || index >= transform().childCount() || SlotIsEmpty(index);
  });
  // Returning before the Invoke below is what ends the chain.
  if (indexCanToss.empty()) return;
  const int position = runtime().random().Range(0, static_cast<int>(indexCanToss.size()) - 1);
  const int32_t index = indexCanToss[static_cast<size_t>(position)];
  if (static_cast<size_t>(index) < tossed_.size()) tossed_[static_cast<size_t>(index)] = true;
  GameObject& slot = transform().GetChild(index)->gameObject();
  slot.SetActive(true);
  if (Animator* toss = slot.GetComponent<Animator>()) toss->SetEnabled(true);
  Invoke("TossFruits", timeCheck);
}

bool TossController::EveryGroupTossed() const {
  // Before its start (the frame the ring is built) nothing has been tossed.
  if (tossed_.size() != static_cast<size_t>(transform().childCount())) return false;
  // A slot with nothing left counts as done even if it was never tossed; one untossed slot with
  // fruit makes the answer false.
  for (int32_t i = 0; i < transform().childCount(); ++i)
    if (!tossed_[static_cast<size_t>(i)] && !SlotIsEmpty(i)) return false;
  return true;
}

}  // namespace orchard
