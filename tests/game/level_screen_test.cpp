// The level screen on the real scene: first run and saved progress, the caption, the level bar, the
// backgrounds, the home and back keys and the trace's dump of the game state.

#include <gtest/gtest.h>

#include "platform/render/view.hpp"

#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/input/key.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

class LevelScreenScenario : public LevelScene {
 protected:
  Slider& bar() { return *gm().LevelSlider; }
};

TEST_F(LevelScreenScenario, AFreshInstallIsInitialisedOnceAndEveryOtherKeyReadsItsDefault) {
  // First start on an empty store: "LevCount" 1, "first" 1, a built-in avatar from 1 to 10, saved.
  Start();
  Frame();
  EXPECT_EQ(store().GetInt(keys::kLevCount, -1), 1);
  EXPECT_EQ(store().GetInt(keys::kFirst, -1), 1);
  const int avatar = store().GetInt(keys::kIndexAvatar, -1);
  EXPECT_GE(avatar, 1);
  EXPECT_LE(avatar, 10);
  EXPECT_EQ(Modules::indexAvatar, avatar);
  EXPECT_EQ(store().GetInt(keys::kCoins, -1), -1);
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), -1);
  EXPECT_EQ(store().GetInt(keys::kUseMyImage, -1), -1);
  EXPECT_EQ(store().GetString(keys::kYourName, "NoName"), "NoName");
  EXPECT_EQ(gm().LevelText->text, "关卡 1");
  EXPECT_EQ(gm().Score->text, "0");
}

TEST_F(LevelScreenScenario, ASecondStartReadsTheKeysAnEarlierProcessLeft) {
  // A store left by an earlier run: the level and avatar choice are kept and loaded into the record.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 12);
    earlier.SetInt(keys::kIndexAvatar, 4);
    earlier.SetInt(keys::kUseMyImage, 1);
  });
  Start();
  Frame();
  EXPECT_EQ(store().GetInt(keys::kLevCount, -1), 12);
  EXPECT_EQ(store().GetInt(keys::kIndexAvatar, -1), 4);
  EXPECT_EQ(Modules::indexAvatar, 4);
  EXPECT_EQ(Modules::useMyAvatar, 1);
  EXPECT_EQ(gm().LevelText->text, "关卡 12");
}

TEST_F(LevelScreenScenario, EachCutMovesTheBarTargetByTheLevelsStepAndAStoredLevelBelowOneCountsAsOne) {
  // The bar's step at several stored levels and multipliers, a level of 0 or less never dividing by zero.
  Start();
  Frame();
  const struct {
    int level;
    int xSpeed;
    int xFruits;
    float step;
  } cases[] = {
      {1, 1, 1, 0.1f}, {2, 1, 1, 0.05f}, {7, 1, 1, 0.1f / 7}, {50, 1, 1, 0.1f / 7},
      {2, 3, 2, 0.3f}, {0, 1, 1, 0.1f}, {-3, 1, 1, 0.1f},
  };
  for (const auto& c : cases) {
    store().SetInt(keys::kLevCount, c.level);
    Modules::xSpeed = c.xSpeed;
    gm().SliderValue = 0;
    gm().SliderSet(c.xFruits);
    EXPECT_NEAR(gm().SliderValue, c.step, 1e-6f) << "level " << c.level;
  }
  store().SetInt(keys::kLevCount, 0);
  gm().SliderLoad();
  EXPECT_EQ(gm().LevelText->text, "关卡 1");
}

TEST_F(LevelScreenScenario, ACutWithTheBarShownFullCompletesTheLevelAndAddsNothing) {
  // The shown bar catches up with a full target; the next cut opens the level-complete panel and stops the timer.
  Start();
  Frames(2);
  Tap();
  gm().SliderValue = 1.05f;
  ASSERT_TRUE(RunUntil([&] { return bar().value() >= 1.0f; }, 240));
  ASSERT_TRUE(timer().timeStart);
  gm().SliderSet(1);
  EXPECT_FLOAT_EQ(gm().SliderValue, 1.05f);
  EXPECT_TRUE(Ui("LevComp").activeSelf());
  EXPECT_FALSE(timer().timeStart);
  EXPECT_TRUE(bar().transform().GetChild(2)->gameObject().GetComponent<Animator>()->IsInState("EffectPlay"));
  // SliderLoad then slides the shown bar back down to 0.
  gm().SliderLoad();
  EXPECT_FLOAT_EQ(gm().SliderValue, 0);
  ASSERT_TRUE(RunUntil([&] { return bar().value() < 0.01f; }, 240));
}

TEST_F(LevelScreenScenario, TheShownBarClosesASixthOfTheGapEachFrameAtSixtyFramesASecond) {
  // The easing factor is 10 × the smoothed frame time.
  Start();
  Frames(30);
  gm().SliderValue = 0.6f;
  Frame();
  EXPECT_NEAR(bar().value(), 0.1f, 1e-4f);
}

TEST_F(LevelScreenScenario, ChangingTheBackgroundNeverShowsThePictureItReplaces) {
  // Fifty background changes in a row, each to another picture of the normal list.
  Start();
  Frame();
  for (int i = 0; i < 50; ++i) {
    const int old = gm().indexBGNow;
    gm().RandomBackground();
    EXPECT_NE(gm().indexBGNow, old);
    EXPECT_EQ(gm().background->sprite, gm().listBackground[static_cast<size_t>(gm().indexBGNow)]);
  }
}

TEST_F(LevelScreenScenario, AListOfOnePictureKeepsThePictureInsteadOfDrawingForever) {
  // A background list too short to change: the picture stays and the fault is logged.
  Start();
  ExpectError("Level: GameManager.RandomBackground: fewer than two pictures; picture kept");
  Frame();
  gm().listBackground.resize(1);
  gm().indexBGNow = 0;
  gm().RandomBackground();
  EXPECT_EQ(gm().indexBGNow, 0);
}

TEST_F(LevelScreenScenario, OnChristmasEveTheBackgroundComesFromTheChristmasSet) {
  // The device's date is 24 December: the first background is one of the Christmas pictures.
  Start(7, {}, CalendarDate{2026, 12, 24});
  Frame();
  const auto& christmas = gm().listBackgroundChristmas;
  ASSERT_LT(static_cast<size_t>(gm().indexBGNow), christmas.size());
  EXPECT_EQ(gm().background->sprite, christmas[static_cast<size_t>(gm().indexBGNow)]);
}

TEST_F(LevelScreenScenario, TheBackKeyOpensTheExitQuestionOnlyDuringPlayAndTheHomeButtonOtherwiseAsksToQuit) {
  // Escape before a play does nothing; during play it opens the exit question and stops the timer.
  Start();
  Frames(2);
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Ui("ExitMen").activeSelf());
  gm().ButHomeClick();
  EXPECT_TRUE(Ui("QuitGame").activeSelf());
  Ui("QuitGame").SetActive(false);
  Tap();
  ASSERT_EQ(knife().Playable, 1);
  ASSERT_TRUE(timer().timeStart);
  KeyFrame(Key::Escape);
  EXPECT_TRUE(Ui("ExitMen").activeSelf());
  EXPECT_FALSE(timer().timeStart);
}

TEST_F(LevelScreenScenario, TheBackgroundCoversTheViewThroughTheShakesOfTwoPenaltiesInARow) {
  // Two misses whose shakes overlap: at every frame the picture covers the whole view, no dark band.
  Start();
  StartPlayWithoutRing();
  const SpriteRenderer& picture = *gm().background;
  int shakenFrames = 0;
  for (int frame = 0; frame < 120; ++frame) {
    if (!knife().clicked && Throws() < 2) Tap();
    Frame();
    const WorldRect view = MainView(runtime().scene()).world;
    const auto covered = picture.worldBounds();
    ASSERT_TRUE(covered);
    EXPECT_TRUE(covered->left <= view.left && covered->right >= view.right && covered->bottom <= view.bottom &&
                covered->top >= view.top)
        << "frame " << frame;
    if (Find("CamShake").transform().localPosition() != Vec3{}) ++shakenFrames;
  }
  EXPECT_EQ(lives().indexNow, 2);
  EXPECT_GT(shakenFrames, 30);
}

TEST_F(LevelScreenScenario, AStoredKnifeWithoutASpriteShowsKnifeZeroAndKeepsTheKey) {
  // "KnifeSel" names a knife the scene has no picture for: knife 0 is shown, the key stays as it was.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 3);
    earlier.SetInt(keys::kKnifeSel, 42);
  });
  Start();
  Frames(2);
  EXPECT_EQ(knife().GetComponent<SpriteRenderer>()->sprite, knife().Knifes[0]);
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), 42);
}

TEST_F(LevelScreenScenario, TheTraceDumpHoldsTheRecordAndTheStateOfPlay) {
  // A dump after the first tap: the record, the score and bar, the knife's state, the lives and the timer.
  Start();
  Frames(2);
  Tap();
  gm().ScoreCount = 5;
  const nlohmann::json dump = runtime().DumpState();
  EXPECT_EQ(dump.at("Modules").at("xSpeed"), 1);
  const nlohmann::json& play = dump.at("play");
  EXPECT_EQ(play.at("level").at("ScoreCount"), 5);
  EXPECT_EQ(play.at("knife").at("Playable"), 1);
  EXPECT_EQ(play.at("knife").at("cantPlay"), false);
  EXPECT_EQ(play.at("lives").at("indexNow"), 0);
  EXPECT_EQ(play.at("timer").at("timeStart"), true);
}

TEST_F(LevelScreenScenario, TheAvatarRowHoldsTheUploadCellThenOneCellPerBuiltInAvatarInOrder) {
  // After start the avatar container holds the upload cell, then avatars 1 to 10 showing their pictures.
  Start();
  Frames(2);
  const Transform& cells = gm().containAvatar->transform();
  ASSERT_EQ(cells.childCount(), 1 + static_cast<int>(gm().listAvatarChoose.size()));
  EXPECT_EQ(cells.GetChild(0)->gameObject().GetComponent<UiImage>()->sprite.path(), "art/avatars/avatar_browse.svg");
  for (int i = 1; i < cells.childCount(); ++i)
    EXPECT_EQ(cells.GetChild(i)->gameObject().GetComponent<UiImage>()->sprite,
              gm().listAvatarChoose[static_cast<size_t>(i - 1)])
        << "cell " << i;
}

TEST_F(LevelScreenScenario, TheGameOverPanelOffersTheVideoReviveWhileAllowedAndPricesTheCoinReviveByRevivesTaken) {
  // The panel opened with different counts of revives: the video button and the coin price follow them.
  Start();
  Frames(2);
  const struct {
    int videoRevives;
    int coinRevives;
    bool videoShown;
    const char* price;
  } cases[] = {{0, 0, true, "10 金币?"}, {14, 1, true, "20 金币?"}, {15, 2, false, "30 金币?"}, {20, 0, false, "10 金币?"}};
  GameObject& panel = Ui("GameOver");
  for (const auto& c : cases) {
    Modules::countTimeAdAllow = c.videoRevives;
    Modules::countTimeRebornCoin = c.coinRevives;
    knife().gameOv();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(panel.transform().GetChild(1)->gameObject().activeSelf(), c.videoShown) << c.videoRevives;
    EXPECT_EQ(panel.transform().GetChild(4)->GetChild(0)->gameObject().GetComponent<Text>()->text, c.price);
    EXPECT_FALSE(knife().cantPlay);
    panel.SetActive(false);
  }
}

}  // namespace
}  // namespace orchard
