#pragma once
// The timer bar: counts the seconds left in a round down from a full bar (timeProcess's fill amount
// shows timeRun / timeMax), starts the warning sound (the audio source on the same object) when
// timePlayAudio seconds are left, and when the time is up stops it and calls SetGameOver on the knife.
// While a panel holds the round (RoundHeldByPanel) the countdown and the warning sound stand still and go
// on where they were when it closes; a start or stop meanwhile keeps its meaning.

#include <cstdint>

#include "game/play/lives/held_sound.hpp"
#include "game/state/round_play_parts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class UiImage;

class TimerController : public Component, public RevivableTimer {
 public:
  ComponentRef<UiImage> timeProcess;
  float timeMax = 150;
  float timePlayAudio = 10;
  float timeRun = 0;
  bool timeStart = false;
  bool playAudio = false;
  int32_t timePause = 0;

  static void Methods(MethodTable<TimerController>& m);
  void VisitFields(FieldVisitor& v) override;
  void Update() override;

  // (Re)starts the countdown with at least percentTime of a full bar left; a bar holding more keeps
  // it. The warning sound will resume from where StopProcess left it.
  void CallStart(float percentTime) override;
  // Stops the countdown; a playing warning sound is paused and its position kept.
  void StopProcess();

 private:
  void ShowFill();

  SoundHold warningHold_;
};

}  // namespace orchard
