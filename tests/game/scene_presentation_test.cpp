// The presentation helpers where the level scene places them: the miss flash, the loading box, the
// bombs' fuse sound gated by visibility and the cocktail pictures drawn on the pop-up and the drink.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/auto_deactive.hpp"
#include "game/state/modules.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class ScenePresentation : public RoundScene {
 protected:
  void SetUp() override {}
  // The run started at the saved level `level` (a new process, progress kept from an earlier run).
  void StartAt(int level) {
    PrepareStore([&](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kLevCount, level);
    });
    Start();
  }
  std::string Picture(const std::string& path) { return Ui(path).GetComponent<UiImage>()->sprite.path(); }
};

TEST_F(ScenePresentation, TheNewBadgeAppearsWhenItsAnimationCuesTheChange) {
  // Level 5 to 6 earns the second badge: the display keeps the first until the badge animation's cue,
  // which puts the second on it with the badge sound.
  StartAt(5);
  Frames(2);
  const std::string first = Modules::listLevelBadge[0].badge.path();
  const std::string second = Modules::listLevelBadge[1].badge.path();
  ASSERT_NE(first, second);
  EXPECT_EQ(Picture("HUD/Badge/Picture"), first);
  CompleteTheLevel();
  Click("LevComp/NextLevel");
  EXPECT_EQ(Picture("HUD/Badge/Picture"), first) << "not before the cue";
  AudioSource& sound = *Ui("HUD/Badge").GetComponent<AudioSource>();
  ASSERT_TRUE(RunUntil([&] { return Picture("HUD/Badge/Picture") == second; }, 60));
  EXPECT_TRUE(sound.isPlaying());
}

TEST_F(ScenePresentation, AMissFlashesItsMessageWithoutStoppingTheNextThrow) {
  // A throw misses: the flash shows "未命中" through its own timed hide, a tap while it shows throws
  Start();
  // as usual, and the flash is gone 0.9 s after it was shown.
  StartPlayWithoutRing();
  GameObject& flash = Ui("Vignette");
  Tap();
  ASSERT_TRUE(RunUntil([&] { return flash.activeSelf(); }, 120));
  const AutoDeactive* hide = flash.GetComponent<AutoDeactive>();
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->textShow->text, "未命中");

  const int throwsBefore = Throws();
  Frames(13);  // the next knife is in place 0.2 s after the throw
  Tap();
  EXPECT_EQ(Throws(), throwsBefore + 1) << "the flash is no panel: a tap outside it throws";
  int shownFrames = 14;
  while (flash.activeSelf() && shownFrames < 120) {
    Frame();
    ++shownFrames;
  }
  EXPECT_NEAR(shownFrames, 54, 1);
}

TEST_F(ScenePresentation, TheLoadingBoxAnimatesItsCaptionAndClosesAfterTwoSecondsWithoutBlockingTaps) {
  // The scene's loading box shown during a play: the caption steps once a second, a tap throws while
  Start();
  // the box is up, and the box closes itself at 2 s with the one advert log line.
  StartPlayWithoutRing();
  GameObject& box = Ui("LoadingBox");
  const Text* caption = Ui("LoadingBox/Caption").GetComponent<Text>();
  const int advertLines = LogCount("此处有广告");
  box.SetActive(true);
  Frames(60);
  EXPECT_EQ(caption->text, "加载中..");
  const int throwsBefore = Throws();
  Tap();
  EXPECT_EQ(Throws(), throwsBefore + 1);
  Frames(59);
  EXPECT_FALSE(box.activeSelf());
  EXPECT_EQ(caption->text, "加载中...");
  EXPECT_EQ(LogCount("此处有广告"), advertLines + 1);
}

TEST_F(ScenePresentation, ABombsFuseSoundsOnlyWhileTheBombIsOnScreen) {
  // Each bomb kind of the scene placed in view, moved off screen and back: its fuse source goes off
  Start();
  // and on within a frame of each change and sounds again when it comes back.
  Frames(2);
  for (const ObjectRef& kind : Modules::listBooms) {
    GameObject& bomb = *runtime().scene().Instantiate(kind, {0, 0.5f, 0}, {0, 0, 0});
    SCOPED_TRACE(bomb.name);
    AudioSource* fuse = bomb.transform().Find("Fuse")->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(fuse, nullptr);
    // Loose from its hinge, as a bomb of a toss ring flies: the hinge would hold it in place.
    bomb.GetComponent<HingeJoint2D>()->SetEnabled(false);
    ExpectSoundFollowsView(bomb, *fuse, {0, 0.5f, 0});
    runtime().scene().Destroy(bomb.ref());
    Frame();
  }
}

TEST_F(ScenePresentation, ThePopUpShowsADifferentCocktailAsItIsShownAgain) {
  // The interstitial pop-up opened twenty times: each time one of the cocktail pictures, not always
  Start();
  // the same one.
  Frames(2);
  std::set<std::string> seen;
  for (int showing = 0; showing < 20; ++showing) {
    Ui("InterPopup").SetActive(true);
    seen.insert(Picture("InterPopup/Cocktail"));
    Ui("InterPopup").SetActive(false);
  }
  for (const std::string& picture : seen) EXPECT_EQ(picture.rfind("art/cocktails/cocktail_", 0), 0u) << picture;
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(ScenePresentation, TheDrinkKeepsItsPictureWhenNoCocktailIsUnlocked) {
  // A first cocktail tier above the saved level leaves nothing unlocked: the drink of a level
  Start();
  // complete pours and goes with the picture it had.
  Frames(2);
  Modules::listCocktailNow.clear();
  const std::string before = Picture("LevComp/Drink");
  CompleteTheLevel();
  ASSERT_TRUE(Open("LevComp"));
  ASSERT_TRUE(RunUntil([&] { return !Ui("LevComp/Drink").activeSelf(); }, 600));
  EXPECT_EQ(Picture("LevComp/Drink"), before);
}

}  // namespace
}  // namespace orchard
