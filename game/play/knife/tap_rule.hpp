#pragma once
// The one rule that decides whether a tap may start a play or throw the waiting knife now. Every input
// asks it: a tap or touch anywhere on the screen and the space bar (KnifeScript's per-frame step) and
// autoplay (before it taps). The fields that hold the play back are still written where the game's
// design writes them (KnifeScript.cantPlay by the mixer and the game over, GameManager.ringChanging
// and gameOverPending beside them, panelClosedAt by ModalPanel); this rule is their one reader.

namespace orchard {

class KnifeScript;
class Runtime;

enum class TapRefusal {
  None,             // the tap starts the play or throws
  GamePaused,       // the game clock stands still (application paused, an advert over the game)
  PanelOpen,        // a modal panel is open (ModalPanel)
  PanelJustClosed,  // a press closed a modal panel less than kTapHoldAfterPanel ago
  GameOverPending,  // the last life or the time is gone and the game-over panel is on its way
  RingChanging,     // the ring was cleared and the next one is not built yet
  KnifeBlocked,     // the knife's own cantPlay
  KnifeInFlight,    // this knife was thrown already
};

// How long after a press closed a modal panel the play still takes no tap: a second press of the same
// click (a double click, a bounce) lands where the panel was, on the play.
inline constexpr float kTapHoldAfterPanel = 0.4f;

// Why `knife` may not take a tap now; TapRefusal::None when it may.
TapRefusal RefusalOfTap(const KnifeScript& knife);

// A modal panel is open or a game over is on its way: the play is held, and neither a tap nor the home
// button nor the back key acts on it.
bool PlayHeldByPanelOrGameOver(Runtime& runtime);

// A round runs (the waiting knife's Playable is 1) and a modal panel is open over it: the round's clocks,
// which the player cannot mind behind the panel (the timer bar and its warning tick, a bomb's fuse),
// stand still until the panels close.
bool RoundHeldByPanel(Runtime& runtime);

}  // namespace orchard
