#pragma once
// Holds a play open for long seeded runs (tests and the frame bench): the level bar's target, the lives
// and the timer are put back, so neither a full bar, lost lives nor the time ends the play.

#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/progress/game_manager.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

inline void KeepPlaying(Runtime& runtime) {
  GameManager* gm = runtime.scene().FindObjectOfType<GameManager>();
  if (!gm) return;
  gm->SliderValue = 0;
  if (GameObject* row = gm->lifeControl.get())
    if (LifeController* lives = row->GetComponent<LifeController>(); lives && lives->indexNow > 0) lives->ResetLife();
  if (GameObject* bar = gm->barTimer.get())
    if (TimerController* timer = bar->GetComponent<TimerController>()) timer->timeRun = timer->timeMax;
}

}  // namespace orchard
