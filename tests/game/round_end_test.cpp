// Round ends on the real level scene: the level-complete and game-over panels and the exit question
// answered through their buttons, revives by coins and by video (granted only by the host's success
// message), the rewards each video request carries, the interstitial pop-up's cadence, and a time-up
// before any play.

#include <gtest/gtest.h>

#include "game/play/bonus/x_speed_controller.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class RoundEndScenario : public RoundScene {
 protected:
  bool KnifeShown() { return knife().GetComponent<SpriteRenderer>()->enabled(); }

  // A play lost by missing until the lives are gone; the game-over panel is open at the end.
  void LoseThePlay() {
    StartPlayWithoutRing();
    ASSERT_TRUE(RunUntil(
        [&] {
          if (Open("GameOver")) return true;
          if (RefusalFree()) Tap();
          return false;
        },
        60 * 30));
  }
  bool RefusalFree() { return !knife().clicked && !knife().cantPlay && !gm().gameOverPending; }
};

TEST_F(RoundEndScenario, NextLevelRaisesTheLevelAndKeepsTheScoreNoThanksKeepsTheLevelAndClearsIt) {
  // The same level 5 ended both ways: next level goes to 6 with the score kept, no thanks stays at 5
  // with the score cleared; both leave the waiting knife shown, the play ready for a new first tap,
  // full lives, a full bar and the interstitial pop-up open.
  const struct {
    bool complete;
    int levelAfter;
    bool scoreKept;
  } cases[] = {{true, 6, true}, {false, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.complete ? "next level" : "no thanks");
    PrepareStore([](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kLevCount, 5);
    });
    Start();
    if (c.complete)
      CompleteTheLevel();
    else
      LoseThePlay();
    gm().ScoreCount = 37;
    Click(c.complete ? "LevComp/NextLevel" : "GameOver/NoThanks");
    EXPECT_EQ(store().GetInt(keys::kLevCount, 0), c.levelAfter);
    EXPECT_EQ(gm().ScoreCount, c.scoreKept ? 37 : 0);
    EXPECT_EQ(gm().LevelText->text, "关卡 " + std::to_string(c.levelAfter));
    EXPECT_FALSE(Open("LevComp"));
    EXPECT_FALSE(Open("GameOver"));
    EXPECT_TRUE(Open("InterPopup"));
    EXPECT_EQ(knife().Playable, 0);
    EXPECT_TRUE(KnifeShown());
    EXPECT_FALSE(lives().CheckGameOver());
    EXPECT_TRUE(timer().timeStart);
    EXPECT_NEAR(timer().timeRun, timer().timeMax, 0.1f);
    EXPECT_FALSE(gm().activeFruitCont.get());
    TearDown();
  }
}

TEST_F(RoundEndScenario, CoinRevivesCostTenTwentyThirtyInALevelAndTenAgainAfterTheNextLevel) {
  // Revives in one level, one of them by video: each raises the next coin revive by 10 (after a coin
  // and a video revive the next costs 30); no thanks keeps
  // the raised price, the next level sets it back to 10. The button shows the price.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kCoins, 1000);
  });
  Start();
  const struct {
    const char* how;
    int price;
  } revives[] = {{"coins", 10}, {"video", 20}, {"coins", 30}, {"coins", 40}};
  int coins = 1000;
  for (const auto& revive : revives) {
    SCOPED_TRACE(revive.how);
    if (knife().Playable == 0)
      LoseThePlay();
    else
      ASSERT_TRUE(RunUntil([&] {
        if (RefusalFree()) Tap();
        return Open("GameOver");
      }, 60 * 30));
    EXPECT_EQ(Ui("GameOver/ReviveCoin/Text").GetComponent<Text>()->text, std::to_string(revive.price) + " 金币?");
    if (std::string(revive.how) == "video") {
      Click("GameOver/ReviveVideo");
      HostSuccess();
    } else {
      Click("GameOver/ReviveCoin");
      coins -= revive.price;
    }
    EXPECT_FALSE(Open("GameOver"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(knife().Playable, 1) << "a revive goes on with the play";
    EXPECT_TRUE(KnifeShown());
  }
  ASSERT_TRUE(RunUntil([&] {
    if (RefusalFree()) Tap();
    return Open("GameOver");
  }, 60 * 30));
  Click("GameOver/NoThanks");
  EXPECT_EQ(Modules::countTimeRebornCoin, 4) << "no thanks keeps the raised price";
  Click("InterPopup/Close");
  CompleteTheLevel();
  Click("LevComp/NextLevel");
  EXPECT_EQ(Modules::countTimeRebornCoin, 0);
}

TEST_F(RoundEndScenario, ACoinReviveWithExactlyThePriceGoesThroughAndOneCoinLessOpensTheCoinShop) {
  // 10 coins revive and leave 0; 9 coins open the coin shop box over the panel and change nothing.
  const struct {
    int coins;
    bool revives;
  } cases[] = {{10, true}, {9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    PrepareStore([&](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kCoins, c.coins);
    });
    Start();
    LoseThePlay();
    Click("GameOver/ReviveCoin");
    EXPECT_EQ(Coins(), c.revives ? 0 : c.coins);
    EXPECT_EQ(Open("GameOver"), !c.revives);
    EXPECT_EQ(Open("CoinShop"), !c.revives);
    EXPECT_EQ(Modules::countTimeRebornCoin, c.revives ? 1 : 0);
    EXPECT_EQ(Ui("CoinText/Text").GetComponent<Text>()->text, std::to_string(c.revives ? 0 : c.coins));
    TearDown();
  }
}

TEST_F(RoundEndScenario, AVideoReviveComesOnlyWithTheHostsSuccessMessageAndStillRevivesAfterThePanelWasLeft) {
  // The request alone changes nothing; the host's success revives; a later success (after no thanks)
  // runs the revive again and raises the price once more; a bad success message grants nothing.
  Start();
  LoseThePlay();
  Click("GameOver/ReviveVideo");
  Frames(30);
  EXPECT_TRUE(Open("GameOver"));
  EXPECT_EQ(LogCount("此处有视频广告"), 1);
  HostSuccess();
  EXPECT_FALSE(Open("GameOver"));
  EXPECT_EQ(Modules::countTimeRebornCoin, 1);
  EXPECT_GE(timer().timeRun, 0.2f * timer().timeMax - 0.1f);
  ExpectError("AndroidObj: AndroidTool.AdSuccessCallBack: \"one\" is no advert kind number; no reward");
  ExpectError("AndroidObj: AndroidTool.AdSuccessCallBack: no advert kind 7; no reward");
  ExpectError("AndroidObj: AndroidTool.AdSuccessCallBack: \"\" is no advert kind number; no reward");
  for (const char* bad : {"one", "7", ""}) {
    HostSuccess(bad);
    EXPECT_EQ(Modules::countTimeRebornCoin, 1) << "\"" << bad << "\"";
  }
  ASSERT_TRUE(RunUntil([&] {
    if (RefusalFree()) Tap();
    return Open("GameOver");
  }, 60 * 30));
  Click("GameOver/NoThanks");
  HostSuccess();
  EXPECT_EQ(Modules::countTimeRebornCoin, 2);
  EXPECT_TRUE(timer().timeStart);
}

TEST_F(RoundEndScenario, EachVideoGrantsTheRewardItsOwnButtonAskedFor) {
  // The coin video, then the speed-bonus video: each success grants what its latest request was made
  // for, whatever the shared reward type says, and the revive video requested before them is replaced.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 4);
  });
  Start();
  Frames(2);
  Click("VideoCoins/Watch");
  Modules::typeReward = kRewardSpeedBonus;  // what a shared field would read at the success
  HostSuccess();
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(Open("VideoCoins"));
  EXPECT_EQ(Modules::xSpeed, 1);
  XSpeedController& bonus = *Ui("HUD/XSpeedBar").GetComponent<XSpeedController>();
  ASSERT_TRUE(Open("HUD/XSpeedBar")) << "shown from level 4";
  Click("HUD/XSpeedBar");
  Modules::typeReward = kRewardCoins;
  HostSuccess();
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Modules::xSpeed, 3);
  EXPECT_TRUE(bonus.startRun);
  HostSuccess();
  EXPECT_EQ(Coins(), 200) << "the callback stays registered: a second success restarts the bonus";
  EXPECT_FLOAT_EQ(bonus.runProcess, bonus.timeShow);
}

TEST_F(RoundEndScenario, TheInterstitialPopUpFollowsEveryRoundEndAndItsAppEventAtMostOnceAMinute) {
  // No thanks, exit yes and next level each open the pop-up. The app event's clock (Modules.oldTime)
  // does not move in the first minute; after it, the first round end logs the event and one soon after
  // does not.
  Start();
  const auto roundEnd = [&](const std::string& how) {
    if (how == "no thanks") {
      LoseThePlay();
      Click("GameOver/NoThanks");
    } else if (how == "exit yes") {
      StartPlayWithoutRing();
      gm().ButHomeClick();
      Frame();
      Click("ExitMen/Box/ExitYes");
    } else {
      CompleteTheLevel();
      Click("LevComp/NextLevel");
    }
    EXPECT_TRUE(Open("InterPopup")) << how;
    Click("InterPopup/Close");
  };
  for (const char* how : {"no thanks", "exit yes", "next level"}) roundEnd(how);
  ASSERT_LT(Seconds(), 60);
  EXPECT_EQ(Modules::oldTime, 0.0f);
  ASSERT_TRUE(RunUntil([&] { return Seconds() > 61; }, 60 * 70));
  roundEnd("exit yes");
  const float logged = Modules::oldTime;
  EXPECT_GT(logged, 61.0f);
  roundEnd("exit yes");
  EXPECT_EQ(Modules::oldTime, logged);
}

TEST_F(RoundEndScenario, ExitNoRestartsTheTimerOnlyIfTheQuestionStoppedARunningOne) {
  // The exit question over a running bar: no lets it run on; over a bar that stood still (a level
  // complete's) it stays still.
  Start();
  StartPlayWithoutRing();
  gm().ButHomeClick();
  Frame();
  EXPECT_FALSE(timer().timeStart);
  Click("ExitMen/Box/ExitNo");
  EXPECT_TRUE(timer().timeStart);
  timer().StopProcess();
  gm().ButHomeClick();
  Frame();
  Click("ExitMen/Box/ExitNo");
  EXPECT_FALSE(timer().timeStart);
}

TEST_F(RoundEndScenario, TheClickThatClosesAPanelAndThePressesRightAfterItThrowNothing) {
  // A double click on the revive-with-coins button and on the pop-up's close button (the second press
  // lands on the play, where the panel was): no throw; a tap half a second later throws again
  // (after the revive) or starts the next play (after the pop-up).
  const struct {
    const char* panel;
    Vec2 button;
  } cases[] = {{"GameOver", {540, 1110}}, {"InterPopup", {540, 1350}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    PrepareStore([](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kCoins, 100);
    });
    Start();
    LoseThePlay();
    if (std::string(c.panel) == "InterPopup") Click("GameOver/NoThanks");
    ASSERT_TRUE(Open(c.panel));
    Frames(10);
    const int throws = Throws();
    for (int press = 0; press < 3; ++press) {
      Tap(c.button);
      Frames(3);
    }
    EXPECT_FALSE(Open(c.panel));
    EXPECT_EQ(Throws(), throws);
    EXPECT_EQ(knife().Playable, std::string(c.panel) == "GameOver" ? 1 : 0);
    Frames(30);
    Tap(c.button);
    Frames(2);
    EXPECT_EQ(knife().Playable, 1);
    EXPECT_EQ(Throws(), throws + (std::string(c.panel) == "GameOver" ? 1 : 0));
    TearDown();
  }
}

TEST_F(RoundEndScenario, ATimeUpBeforeAnyPlayOnlyStopsTheBar) {
  // After no thanks the refilled bar counts on the main screen; when it runs out no game over, no
  // advert, no coin revive is offered.
  Start();
  LoseThePlay();
  Click("GameOver/NoThanks");
  const int overs = LogCount("游戏结束");
  const int adverts = LogCount("此处有广告");
  timer().timeRun = 0.05f;
  Frames(60);
  EXPECT_FALSE(timer().timeStart);
  EXPECT_EQ(LogCount("游戏结束"), overs);
  EXPECT_EQ(LogCount("此处有广告"), adverts);
  EXPECT_FALSE(Open("GameOver"));
  EXPECT_FALSE(gm().gameOverPending);
}

}  // namespace
}  // namespace orchard
