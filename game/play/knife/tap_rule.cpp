/*
 * Decides whether play may react to a tap and whether a panel holds the round. RefusalOfTap tests
 * the clock, the panels, the level and the knife in that order and returns the first reason that
 * applies. The level's tests are skipped when the scene has no level screen.
 */
#include "game/play/knife/tap_rule.hpp"

#include "game/play/knife/knife_script.hpp"
#include "game/play/round/level_screen.hpp"
#include "game/play/round/modal_panel.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

bool PlayHeldByPanelOrGameOver(Runtime& runtime) {
  if (ModalPanel::AnyOpen(runtime.scene())) return true;
  const LevelScreen* level = OptionalObjectOfType<LevelScreen>(runtime.scene());
  return level && level->gameOverPending;
}

bool RoundHeldByPanel(Runtime& runtime) {
  if (!ModalPanel::AnyOpen(runtime.scene())) return false;
  const KnifeScript* knife = OptionalObjectOfType<KnifeScript>(runtime.scene());
  return knife && knife->Playable == 1;
}

TapRefusal RefusalOfTap(const KnifeScript& knife) {
  Runtime& runtime = knife.runtime();
  if (runtime.time().gameClockPaused()) return TapRefusal::GamePaused;
  if (ModalPanel::AnyOpen(runtime.scene())) return TapRefusal::PanelOpen;
  if (const LevelScreen* level = OptionalObjectOfType<LevelScreen>(runtime.scene())) {
    // For a panel closed at 10.0 s, a tap at 10.3 is refused and one at 10.5 goes on to the next
    // test.
    if (runtime.time().time() - level->panelClosedAt < kTapHoldAfterPanel) return TapRefusal::PanelJustClosed;
    if (level->gameOverPending) return TapRefusal::GameOverPending;
    if (level->ringChanging) return TapRefusal::RingChanging;
  }
  if (knife.cantPlay) return TapRefusal::KnifeBlocked;
  if (knife.clicked) return TapRefusal::KnifeInFlight;
  return TapRefusal::None;
}

}  // namespace orchard
