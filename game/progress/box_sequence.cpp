/*
 * Keeps a queue of waiting boxes and at most one box that is up. Requests only join the queue;
 * Advance, run at each update, moves a box from it to the screen. A box counts as closed once it
 * is inactive in the hierarchy, so closing needs no call here.
 */
#include "game/progress/box_sequence.hpp"

#include <algorithm>

#include "game/play/round/modal_panel.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

bool StopsThePlay(const GameObject& box) { return box.GetComponent<ModalPanel>() != nullptr; }

}  // namespace

GameObject* BoxSequence::shown() const {
  GameObject* box = shown_.get();
  return box && box->activeInHierarchy() ? box : nullptr;
}

void BoxSequence::ShowInTurn(GameObject& box) {
  const bool waits =
      std::any_of(waiting_.begin(), waiting_.end(), [&](const ObjectRef& other) { return other.get() == &box; });
  if (shown() != &box && !waits) waiting_.push_back(&box);
}

void BoxSequence::Withdraw(GameObject& box) {
  std::erase_if(waiting_, [&](const ObjectRef& other) { return other.get() == &box; });
  if (shown() == &box) {
    box.SetActive(false);
    shown_ = {};
  }
}

void BoxSequence::Advance() {
  // Destroyed boxes go first, because the search below and the final dereference use get() without
  // a null check.
  std::erase_if(waiting_, [](const ObjectRef& box) { return !box.get(); });
  const auto firstModal = [this] {
    return std::find_if(waiting_.begin(), waiting_.end(), [](const ObjectRef& box) { return StopsThePlay(*box.get()); });
  };
  const bool panelOpen = ModalPanel::AnyOpen(runtime().scene());
  GameObject* up = shown();
  if (up && !StopsThePlay(*up) && (panelOpen || firstModal() != waiting_.end())) {
    up->SetActive(false);
    // With a non-modal box up and a modal one waiting, the first goes to the front, firstModal()
    // picks the second, and the first returns after it.
    waiting_.push_front(up);
    up = nullptr;
  }
  if (up) return;
  shown_ = {};
  if (waiting_.empty()) return;
  auto next = firstModal();
  if (next == waiting_.end()) {
    if (panelOpen) return;
    next = waiting_.begin();
  }
  GameObject& box = *next->get();
  waiting_.erase(next);
  shown_ = &box;
  box.SetActive(true);
}

}  // namespace orchard
