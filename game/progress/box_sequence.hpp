#pragma once
// The level screen's boxes shown one at a time: the announcements of a new cocktail, fruit or bomb kind,
// the in-play knife offer and the interstitial pop-up, which a round end or a coin can ask for together.
// A box asked for through ShowInTurn waits for this component's next update (later in the same frame for
// a button's handler or a coin's contact), which shows it when it may be shown, in the order asked:
//  - only one of these boxes is up at a time; the next comes when it closes;
//  - a box that does not stop the play (no ModalPanel) never shows while a modal panel is open, since
//    it would sit beneath the panel, out of reach; one that is up when a panel opens (the game over
//    during an offer) is taken down and comes back first once the panels have closed;
//  - a waiting modal box (the pop-up) goes before the boxes that do not stop the play (one of them that
//    is up goes back to wait), so the player answers it before the next play begins rather than in the
//    middle of it.
// A box asked for again while it waits or is up keeps its place. The level screen's GameManager adds
// this component to its own object.

#include <deque>

#include "game/state/round_play_parts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class BoxSequence : public Component, public BoxQueue {
 public:
  void ShowInTurn(GameObject& box) override;
  void Withdraw(GameObject& box) override;
  void Update() override { Advance(); }

  // The box of the sequence that is up; none when it closed or none was shown.
  GameObject* shown() const;

 private:
  // Takes a box of the play down under a panel, and shows the next waiting box when none is up.
  void Advance();

  ObjectRef shown_;
  std::deque<ObjectRef> waiting_;
};

}  // namespace orchard
