#include "game/play/lives/timer_controller.hpp"

#include <algorithm>

#include "game/play/knife/knife_script.hpp"
#include "game/play/knife/tap_rule.hpp"
#include "game/state/requirements.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

void TimerController::Methods(MethodTable<TimerController>& m) {
  m.add("CallStart", &TimerController::CallStart);
  m.add("StopProcess", &TimerController::StopProcess);
}

void TimerController::VisitFields(FieldVisitor& v) {
  v.field("timeProcess", timeProcess);
  v.field("timeMax", timeMax);
  v.field("timePlayAudio", timePlayAudio);
  v.field("timeRun", timeRun);
  v.field("timeStart", timeStart);
  v.field("playAudio", playAudio);
  v.field("timePause", timePause);
}

void TimerController::CallStart(float percentTime) {
  const float fraction = std::max(percentTime, timeRun / timeMax);
  timeRun = timeMax * fraction;
  ShowFill();
  timeStart = true;
  playAudio = false;
  // A warning a panel's hold paused now waits for its turn like one StopProcess paused.
  warningHold_.Forget();
  if (AudioSource* warning = GetComponent<AudioSource>()) warning->SetTimeSamples(timePause);
}

void TimerController::StopProcess() {
  timeStart = false;
  AudioSource* warning = GetComponent<AudioSource>();
  if (warning && (warning->isPlaying() || warningHold_.holding())) {
    warning->Pause();
    timePause = warning->timeSamples();
  } else {
    timePause = 0;
  }
  warningHold_.Forget();
}

void TimerController::Update() {
  const bool held = timeStart && RoundHeldByPanel(runtime());
  if (AudioSource* warning = GetComponent<AudioSource>()) warningHold_.Follow(*warning, held);
  if (!timeStart || held) return;
  timeRun -= runtime().time().deltaTime();
  if (timeRun <= timePlayAudio && !playAudio) {
    if (AudioSource* warning = GetComponent<AudioSource>()) warning->Play();
    playAudio = true;
  }
  if (timeRun <= 0) {
    timeRun = 0;
    timeStart = false;
    // The looping warning ends with the time; a later start (a revive) plays it from its beginning.
    if (AudioSource* warning = GetComponent<AudioSource>()) warning->Stop();
    timePause = 0;
    KnifeScript* knife = RequiredObjectOfType<KnifeScript>(*this, "Update", "time is up but there is no knife");
    if (knife && knife->Playable == 1) knife->SetGameOver();
    // Otherwise the bar refilled by a round end ran out on the main screen: no play to end.
  }
  ShowFill();
}

void TimerController::ShowFill() {
  if (UiImage* bar = timeProcess.get()) bar->SetFillAmount(timeRun / timeMax);
}

}  // namespace orchard
