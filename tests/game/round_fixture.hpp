#pragma once
// The level scene with the round-end vocabulary of the panel tests: clicks on the canvas's buttons by
// path, the host's success message for a rewarded video, and a level completed the quick way.

#include <string>
#include <vector>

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
  // The boxes shown in turn (the pop-up, the announcements, the knife offer), in the order they come
  // up within `maxFrames`, each closed by its Close button once up; a failure when two are up at once.
  std::vector<std::string> BoxesInTurn(int maxFrames = 60) {
    static const char* const kBoxes[] = {"InterPopup", "BoxCocktail", "KnifeOffer", "NewFruit4", "NewFruit5",
                                         "NewFruit6",  "NewFruit7",   "NewFruit8",  "NewFruit9", "NewBomb1"};
    std::vector<std::string> order;
    for (int frame = 0; frame < maxFrames; ++frame) {
      std::vector<std::string> up;
      for (const char* box : kBoxes)
        if (Open(box)) up.push_back(box);
      EXPECT_LE(up.size(), 1u) << "up together: " << ::testing::PrintToString(up);
      if (up.empty()) {
        Frame();
        continue;
      }
      order.push_back(up.front());
      Click(up.front() + "/Close");
    }
    return order;
  }
  // A play started and its level bar full: one more cut opens the level-complete panel (a level completes
  // only in a running round).
  void CompleteTheLevel() {
    StartPlayWithoutRing();
    EXPECT_EQ(knife().Playable, 1) << "no play started to complete";
    gm().LevelSlider->SetValue(1);
    gm().SliderValue = 1;
    gm().SliderSet(1);
    Frame();
  }
};

}  // namespace orchard
