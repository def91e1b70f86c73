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
  Invoke("TossFruits", timeStart);
}

bool TossController::SlotIsEmpty(int32_t index) const {
  const Transform* slot = transform().GetChild(index);
  return slot->childCount() == 0 || slot->GetChild(0)->childCount() == 0;
}

void TossController::TossFruits() {
  std::erase_if(indexCanToss, [this](int32_t index) {
    return index < 0 || index >= transform().childCount() || SlotIsEmpty(index);
  });
  if (indexCanToss.empty()) return;
  const int position = runtime().random().Range(0, static_cast<int>(indexCanToss.size()) - 1);
  GameObject& slot = transform().GetChild(indexCanToss[static_cast<size_t>(position)])->gameObject();
  slot.SetActive(true);
  if (Animator* toss = slot.GetComponent<Animator>()) toss->SetEnabled(true);
  Invoke("TossFruits", timeCheck);
}

}  // namespace orchard
