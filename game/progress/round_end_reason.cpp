#include "game/progress/round_end_reason.hpp"

#include "game/play/lives/timer_controller.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/requirements.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

void RoundEndReason::VisitFields(FieldVisitor& v) {
  v.field("timeUp", timeUp);
  v.field("livesOut", livesOut);
}

void RoundEndReason::OnEnable() {
  Text* text = Required(*this, GetComponent<Text>(), "OnEnable", "no Text on this object; no reason shown");
  GameManager* level = RequiredObjectOfType<GameManager>(*this, "OnEnable", "no GameManager; no reason shown");
  if (!text || !level) return;
  // A round lost on lives stops the bar with time left; only a time-out leaves it empty.
  const TimerController* timer = level->barTimer ? level->barTimer->GetComponent<TimerController>() : nullptr;
  text->text = timer && timer->timeRun <= 0 ? timeUp : livesOut;
}

}  // namespace orchard
