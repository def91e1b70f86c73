#pragma once
// The level scene with the round-end vocabulary of the panel tests: clicks on the canvas's buttons by
// path, the host's success message for a rewarded video, and a level completed the quick way.

#include <string>

#include "game/state/saved_progress.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {

class RoundScene : public LevelScene {
 protected:
  // Presses and releases the button at `path` below the canvas, then runs a frame.
  void Click(const std::string& path) {
    runtime().services().get<UiEvents>()->Click("CamShake/Main Camera/Canvas/" + path);
    Frame();
  }
  // The host reports a rewarded video of kind `kind` watched to the end (delivered the next frame).
  void HostSuccess(const std::string& kind = "1") {
    runtime().PostHostMessage("AndroidObj", "AdSuccessCallBack", kind);
    Frame();
  }
  int Coins() { return store().GetInt(keys::kCoins, 0); }
  bool Open(const std::string& path) { return Ui(path).activeInHierarchy(); }
  // A play started and its level bar full: one more cut opens the level-complete panel.
  void CompleteTheLevel() {
    StartPlayWithoutRing();
    gm().LevelSlider->SetValue(1);
    gm().SliderValue = 1;
    gm().SliderSet(1);
    Frame();
  }
};

}  // namespace orchard
