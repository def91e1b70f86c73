#pragma once
// What the play reads and changes of the level screen: the round's state flags, the score, the level bar,
// the ring templates and the parts of the screen a round end acts on. The level screen lies above the play,
// so the play owns this base and the level screen's controller (GameManager) is it; the play finds it by a
// scene-wide lookup.

#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class LevelScreen : public Component {
 public:
  int32_t ScoreCount = 0;
  float SliderValue = 0;
  // The ring templates the mixer builds from, and the ring in play.
  std::vector<ObjectRef> FruitStorageRotate;
  std::vector<ObjectRef> FruitStorageToss;
  ObjectRef activeFruitCont;
  ObjectRef GameOver;
  ObjectRef barTimer;
  ObjectRef lifeControl;

  // What holds the play back for the whole level, whichever knife object waits (read by the tap rule,
  // tap_rule.hpp): the mixer's ring change, from the clear of a ring until the next one is built, and
  // a game over on its way, from SetGameOver until its panel opens.
  bool ringChanging = false;
  bool gameOverPending = false;
  // The level of the round in play is complete: its completion steps have run, and the round has its end
  // (cleared at the first tap of the next play).
  bool levelCompleted = false;
  // Game time at which a press last closed a modal panel (ModalPanel writes it): the presses that
  // follow at once are the rest of the click that closed it, not a throw.
  float panelClosedAt = -1000;

  // Shows ScoreCount in the score text.
  virtual void ScoreSet() = 0;
  // Grows the level bar by a cut of xFruits fruits; completes the level at a full bar.
  virtual void SliderSet(int32_t xFruits) = 0;
  // Stops the timer bar's countdown.
  virtual void StopTimerBar() = 0;
  // A round runs and has no end yet.
  virtual bool RoundOpen() = 0;
  // The round has its end: the questions that belong to it close.
  virtual void CloseRoundQuestions() = 0;
};

}  // namespace orchard
