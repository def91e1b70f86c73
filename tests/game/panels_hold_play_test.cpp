// Panels that stop the play hold the play, on the real level scene: a press on a shown box throws
// nothing; the timer bar, its warning tick and a bomb's fuse stand still behind a stopping panel opened
// mid-round and go on where they were; the knife offer goes once its knife is owned; the back key answers
// the top panel as its close or "no" button does.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/play/coins/coin_script.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class PanelsHoldThePlay : public RoundScene {
 protected:
  // A point (reference pixels) where a press hits `box` itself, not one of its buttons.
  std::optional<Vec2> PointOnBody(const GameObject& box) {
    const UiEvents& ui = *runtime().services().get<UiEvents>();
    for (float y = 10; y < 1920; y += 20)
      for (float x = 10; x < 1080; x += 20)
        if (auto hit = ui.HitTest({x, y}); hit && hit->node.object == &box) return Vec2{x, y};
    return std::nullopt;
  }
  AudioSource& Warning() { return *timer().GetComponent<AudioSource>(); }
  // Presses the back key until none of `panels` is open (closing animations included).
  void BackUntilClosed(std::initializer_list<const char*> panels) {
    for (int press = 0; press < 4; ++press) {
      bool open = false;
      for (const char* panel : panels) open = open || Open(panel);
      if (!open) return;
      KeyFrame(Key::Escape);
      Frames(40);
    }
  }
};

class BoxBody : public PanelsHoldThePlay, public ::testing::WithParamInterface<const char*> {};

TEST_P(BoxBody, APressOnTheShownBoxThrowsNothing) {
  // During a play the box is shown; a press on its body (away from its buttons) throws no knife, and with
  // the box gone the same press throws.
  Start();
  StartPlayWithoutRing();
  GameObject& box = Ui(GetParam());
  box.SetActive(true);
  Frame();
  const std::optional<Vec2> body = PointOnBody(box);
  ASSERT_TRUE(body.has_value());
  Tap(*body);
  Frames(2);
  EXPECT_EQ(Throws(), 0);
  box.SetActive(false);
  Frames(30);
  Tap(*body);
  EXPECT_EQ(Throws(), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryBox, BoxBody,
                         ::testing::Values("KnifeOffer", "BoxCocktail", "NewFruit4", "NewFruit9", "NewBomb1"));

struct StoppingPanel {
  const char* name;
  std::vector<const char*> clicks;  // what opens it, in order
};

class StoppingPanelMidRound : public PanelsHoldThePlay, public ::testing::WithParamInterface<StoppingPanel> {};

TEST_P(StoppingPanelMidRound, TheTimerAndItsWarningStandStillBehindItAndGoOnWhereTheyWere) {
  // Eight seconds left and the warning ticking; the panel is opened from the HUD and left open for five
  // seconds: the bar and the tick stand still; closed by the back key, both go on from where they were.
  Start();
  StartPlayWithoutRing();
  timer().timeRun = 8;
  Frames(30);
  ASSERT_TRUE(Warning().isPlaying());
  Shot(std::string(GetParam().name) + "_1_before");
  for (const char* click : GetParam().clicks) Click(click);
  ASSERT_TRUE(Open(GetParam().name));
  const float left = timer().timeRun;
  const int tick = Warning().timeSamples();
  Frames(300);
  Shot(std::string(GetParam().name) + "_2_open");
  EXPECT_FLOAT_EQ(timer().timeRun, left);
  EXPECT_FALSE(Warning().isPlaying());
  EXPECT_EQ(Warning().timeSamples(), tick);
  BackUntilClosed({GetParam().name, "LeadBoard"});
  ASSERT_FALSE(Open(GetParam().name));
  Shot(std::string(GetParam().name) + "_3_after");
  EXPECT_TRUE(Warning().isPlaying());
  EXPECT_LT(timer().timeRun, left);
  EXPECT_GT(timer().timeRun, left - 2.5f) << "the bar goes on from where it stood";
}

INSTANTIATE_TEST_SUITE_P(
    FromTheHud, StoppingPanelMidRound,
    ::testing::Values(StoppingPanel{"KnifeShop", {"KnifeShopButton"}}, StoppingPanel{"CoinShop", {"CoinShopButton"}},
                      StoppingPanel{"LeadBoard", {"RankBar"}}, StoppingPanel{"AvatarPanel", {"RankBar", "LeadBoard/Edit"}}),
    [](const ::testing::TestParamInfo<StoppingPanel>& info) { return std::string(info.param.name); });

TEST_F(PanelsHoldThePlay, ABombsFuseStandsStillBehindTheGameOverAndTheCoinShopAndGoesOnAfterARevive) {
  // A bomb in view ticks; the play is lost and a coin revive without coins opens the coin shop over the
  // game-over panel: the fuse stands still behind both; the coin shop closed, coins given and the revive
  // taken, it goes on from where it stood.
  Start();
  StartPlayWithoutRing();
  GameObject& bomb = *runtime().scene().Instantiate(Modules::listBooms.at(0), {-1.5f, 1.0f, 0}, {0, 0, 0});
  bomb.GetComponent<HingeJoint2D>()->SetEnabled(false);
  AudioSource& fuse = *bomb.transform().Find("Fuse")->gameObject().GetComponent<AudioSource>();
  Frames(10);
  ASSERT_TRUE(fuse.isPlaying());
  lives().ReductLife(lives().maxLife - 1);
  Tap();
  ASSERT_TRUE(RunUntil([&] { return Open("GameOver"); }, 120));
  Frame();
  EXPECT_FALSE(fuse.isPlaying());
  const int where = fuse.timeSamples();
  Click("GameOver/ReviveCoin");
  ASSERT_TRUE(Open("CoinShop"));
  Frames(120);
  EXPECT_FALSE(fuse.isPlaying());
  Click("CoinShop/Close");
  Frames(30);
  EXPECT_FALSE(fuse.isPlaying()) << "the game-over panel still holds the round";
  EXPECT_EQ(fuse.timeSamples(), where);
  store().SetInt(keys::kCoins, 10);
  Click("GameOver/ReviveCoin");
  Frame();
  EXPECT_TRUE(fuse.isPlaying());
  EXPECT_GE(fuse.timeSamples(), where);
}

TEST_F(PanelsHoldThePlay, AnOfferedKnifeBoughtInTheShopIsOfferedNoMore) {
  // The in-play offer for knife 1 is up; the knife shop opens over the play and sells knife 1: once the
  // shop is closed the offer does not come back, and the balance pays only the shop's price.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kCoins, 1000);
  });
  Start();
  StartPlayWithoutRing();
  Modules::knifeName = "1";
  Modules::knifeCost = 50;
  Modules::ShowInTurn(runtime(), *runtime().scene().FindObjectOfType<CoinScript>()->boxBuyKnife.get());
  Frame();
  ASSERT_TRUE(Open("KnifeOffer"));
  Click("KnifeShopButton");
  ASSERT_TRUE(Open("KnifeShop"));
  EXPECT_FALSE(Open("KnifeOffer"));
  Click("KnifeShop/Content/Scroll/Grid/1");
  const int coins = Coins();
  EXPECT_EQ(store().GetInt("KnifeSel1", 0), 1);
  BackUntilClosed({"KnifeShop"});
  ASSERT_FALSE(Open("KnifeShop"));
  Frames(60);
  EXPECT_FALSE(Open("KnifeOffer"));
  EXPECT_EQ(Coins(), coins);
}

TEST_F(PanelsHoldThePlay, TheBackKeyAnswersTheTopPanelAsItsCloseOrNoButtonDoes) {
  // Each panel opened as a player opens it, then the back key: the top panel closes (the coin shop over
  // the knife shop, the avatar panel over the leaderboard), the exit question goes on with the play, and
  // the game-over panel takes "不用了" with its pop-up.
  Start();
  StartPlayWithoutRing();
  Click("KnifeShopButton");
  Click("CoinShopButton");
  ASSERT_TRUE(Open("CoinShop"));
  KeyFrame(Key::Escape);
  Frames(40);
  EXPECT_FALSE(Open("CoinShop"));
  EXPECT_TRUE(Open("KnifeShop")) << "the shop beneath stays";
  BackUntilClosed({"KnifeShop"});
  EXPECT_FALSE(Open("KnifeShop"));

  Click("RankBar");
  Click("LeadBoard/Edit");
  ASSERT_TRUE(Open("AvatarPanel"));
  KeyFrame(Key::Escape);
  Frames(40);
  EXPECT_FALSE(Open("AvatarPanel"));
  EXPECT_TRUE(Open("LeadBoard"));
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("LeadBoard"));

  KeyFrame(Key::Escape);
  ASSERT_TRUE(Open("ExitMen"));
  Frames(10);
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("ExitMen"));
  EXPECT_EQ(knife().Playable, 1);
  EXPECT_TRUE(timer().timeStart) << "the exit question's no: the bar runs on";

  lives().ReductLife(lives().maxLife - 1);
  Tap();
  ASSERT_TRUE(RunUntil([&] { return Open("GameOver"); }, 120));
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("GameOver"));
  EXPECT_EQ(knife().Playable, 0) << "不用了: the round is over";
  Frame();
  ASSERT_TRUE(Open("InterPopup"));
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("InterPopup"));

  gm().ButHomeClick();
  ASSERT_TRUE(Open("QuitGame"));
  KeyFrame(Key::Escape);
  EXPECT_FALSE(Open("QuitGame"));
  EXPECT_FALSE(runtime().quitRequested());
}

}  // namespace
}  // namespace orchard
