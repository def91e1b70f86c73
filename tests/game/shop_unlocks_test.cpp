// The knife shop, the coin top-up, the in-play knife offer, the drink's coins, the unlocks by level,
// the Christmas backgrounds and the speed bonus, on the real level scene.

#include <gtest/gtest.h>

#include "game/play/bonus/x_speed_controller.hpp"
#include "game/play/coins/coin_script.hpp"
#include "game/play/motion/rotate_weapon.hpp"
#include "game/progress/button_manager.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_image.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

constexpr const char* kGrid = "KnifeShop/Content/Scroll/Grid/";

class ShopScenario : public RoundScene {
 protected:
  void StartWith(int level, int coins, CalendarDate date = {2026, 6, 15}) {
    PrepareStore([&](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kLevCount, level);
      earlier.SetInt(keys::kCoins, coins);
      // A table's earlier case leaves its knives in the same store.
      earlier.SetInt(keys::kKnifeSel, 0);
      for (int knife = 1; knife < 8; ++knife) earlier.SetInt(OwnedKnifeKey(knife), 0);
    });
    Start(7, {}, date);
    Frames(2);
  }
  bool Owned(int knife) { return store().GetInt(OwnedKnifeKey(knife), 0) == 1; }
  std::string Message() { return Ui("KnifeShop/Content/Message").GetComponent<Text>()->text; }
  const AssetRef<Sprite>& IconOf(int knife) {
    return Ui(kGrid + std::to_string(knife) + "/Icon").GetComponent<UiImage>()->sprite;
  }
  GameObject& Preview() { return Ui("KnifeShop/Preview"); }
  void OpenShop() {
    Click("KnifeShopButton");
    ASSERT_TRUE(Open("KnifeShop"));
  }
};

TEST_F(ShopScenario, TheShopSelectsOwnedKnivesBuysWhatTheCoinsCoverAndNamesThePriceOfTheRest) {
  // Knife 3 (200) with 200 coins, then knife 0 (owned), then knife 5 (450) with 0 coins: bought and in
  // use at balance 0 with the deduction effect and its price label gone; selected at no cost with
  // "已选择"; previewed, "你需要450" and the coin shop box, nothing else changed.
  StartWith(1, 200);
  OpenShop();
  EXPECT_TRUE(Owned(0)) << "knife 0 is owned from the first refresh";
  EXPECT_EQ(Ui(std::string(kGrid) + "0/Icon").GetComponent<UiImage>()->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(Ui(std::string(kGrid) + "3/Icon").GetComponent<UiImage>()->color, (Color{0, 0, 0, 1}));

  Click(std::string(kGrid) + "3");
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Owned(3));
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), 3);
  EXPECT_FALSE(Ui(std::string(kGrid) + "3/Price").activeSelf());
  EXPECT_TRUE(Open("KnifeShop/Content/ReductCoin"));
  EXPECT_EQ(Ui("KnifeShop/Content/ReductCoin/Holder/Text").GetComponent<Text>()->text, "-200");
  EXPECT_EQ(knife().GetComponent<SpriteRenderer>()->sprite, knife().Knifes[3]);
  EXPECT_TRUE(Ui(std::string(kGrid) + "3").GetComponent<Outline>()->enabled());
  EXPECT_FALSE(Ui(std::string(kGrid) + "0").GetComponent<Outline>()->enabled());

  Click(std::string(kGrid) + "0");
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), 0);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Message(), "已选择");
  EXPECT_EQ(knife().GetComponent<SpriteRenderer>()->sprite, knife().Knifes[0]);

  Click(std::string(kGrid) + "5");
  EXPECT_EQ(Message(), "你需要450");
  EXPECT_TRUE(Open("CoinShop"));
  EXPECT_FALSE(Owned(5));
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), 0);
  EXPECT_EQ(Preview().GetComponent<UiImage>()->sprite, IconOf(5));
}

TEST_F(ShopScenario, TheShopShowsTheBalanceTheHudCounterBeneathItCannotShow) {
  // 260 coins: the open shop shows 260; buying knife 3 (200) shows 60; a top-up video watched from the
  // coin shop that knife 5 (450) opens shows 1060, with the knife shop still open beneath it.
  StartWith(1, 260);
  OpenShop();
  auto balance = [&] { return Ui("KnifeShop/Balance/Text").GetComponent<Text>()->text; };
  EXPECT_EQ(balance(), "260");
  Click(std::string(kGrid) + "3");
  ASSERT_TRUE(Owned(3));
  EXPECT_EQ(balance(), "60");
  Click(std::string(kGrid) + "5");
  ASSERT_TRUE(Open("CoinShop"));
  Click("CoinShop/Product");
  HostSuccess();
  ASSERT_EQ(Coins(), 1060);
  EXPECT_TRUE(Open("KnifeShop"));
  EXPECT_EQ(balance(), "1060");
}

TEST_F(ShopScenario, ASpinningKnifesPreviewSpinsAndAStillOneIsTiltedBy47Degrees) {
  // Knife 4 spins in the shop; choosing knife 0 afterwards stops the preview and tilts it.
  StartWith(1, 0);
  OpenShop();
  Click(std::string(kGrid) + "4");
  Frame();
  EXPECT_TRUE(Preview().GetComponent<RotateWeapon>());
  Click(std::string(kGrid) + "0");
  Frame();
  EXPECT_FALSE(Preview().GetComponent<RotateWeapon>());
  EXPECT_NEAR(Preview().transform().localEulerAngles().z, 47, 1e-3);
}

TEST_F(ShopScenario, TheBackKeyClosesTheShopOnlyWhileItIsOpen) {
  // The back key closes the open shop; after the on-screen back button closed it, a back key reaches
  // for nothing of the shop.
  StartWith(1, 0);
  OpenShop();
  KeyFrame(Key::Escape);
  Frames(20);
  EXPECT_FALSE(Open("KnifeShop"));
  OpenShop();
  Click("KnifeShop/BackBTN");
  Frames(20);
  EXPECT_FALSE(Open("KnifeShop"));
  for (ButtonManager* button : runtime().scene().FindObjectsOfType<ButtonManager>()) EXPECT_FALSE(button->knifeMenAct);
}

TEST_F(ShopScenario, EachFinishedTopUpVideoAddsAThousandCoins) {
  // The coin shop's product: nothing at the request, 1000 at each success, shown in the counter.
  StartWith(1, 5);
  Click("CoinShopButton");
  ASSERT_TRUE(Open("CoinShop"));
  Click("CoinShop/Product");
  EXPECT_EQ(Coins(), 5);
  HostSuccess();
  EXPECT_EQ(Coins(), 1005);
  HostSuccess();
  EXPECT_EQ(Coins(), 2005);
  EXPECT_EQ(Ui("CoinText/Text").GetComponent<Text>()->text, "2005");
}

TEST_F(ShopScenario, TheDrinkOfALevelCompletePoursItsCoinsIntoTheCounterAndTheyRaiseTheKnifeOffer) {
  // 35 coins and a level complete: the drink's 20 coins fly into the counter one by one; at 50 the
  // first unowned knife within reach (knife 1, 50) is offered, once the level-complete panel and the
  // pop-up after it have closed (not beneath them); buying it takes the price.
  StartWith(1, 35);
  CompleteTheLevel();
  ASSERT_TRUE(RunUntil([&] { return Coins() == 55; }, 60 * 5));
  Frames(30);
  EXPECT_TRUE(Open("LevComp"));
  EXPECT_FALSE(Open("KnifeOffer")) << "under the level-complete panel";
  Click("LevComp/NextLevel");
  EXPECT_TRUE(Open("InterPopup"));
  EXPECT_FALSE(Open("KnifeOffer")) << "together with the pop-up";
  Click("InterPopup/Close");
  EXPECT_TRUE(Open("KnifeOffer"));
  EXPECT_EQ(Modules::knifeName, "1");
  EXPECT_EQ(Modules::knifeCost, 50);
  EXPECT_EQ(Ui("KnifeOffer/Holder/Picture").GetComponent<UiImage>()->sprite, IconOf(1));
  EXPECT_EQ(Ui("KnifeOffer/Price").GetComponent<Text>()->text, "50");
  Click("KnifeOffer/Buy");
  EXPECT_EQ(Coins(), 5);
  EXPECT_TRUE(Owned(1));
  EXPECT_EQ(store().GetInt(keys::kKnifeSel, -1), 1);
  EXPECT_FALSE(Open("KnifeOffer"));
}

TEST_F(ShopScenario, TheKnifeOfferShowsThePriceOfTheKnifeItOffers) {
  // Knife 1 owned, 85 coins and a level complete: the drink's coins pass 100 and the offer shows knife
  // 2's price, 100.
  StartWith(1, 85);
  store().SetInt(OwnedKnifeKey(1), 1);
  CompleteTheLevel();
  ASSERT_TRUE(RunUntil([&] { return Coins() == 105; }, 60 * 5));
  Frames(30);
  Click("LevComp/NextLevel");
  Click("InterPopup/Close");
  ASSERT_TRUE(Open("KnifeOffer"));
  EXPECT_EQ(Modules::knifeName, "2");
  EXPECT_EQ(Ui("KnifeOffer/Price").GetComponent<Text>()->text, "100");
}

TEST_F(ShopScenario, AKnifeOfferUpWhenAPanelOpensGoesDownAndComesBackWhenItCloses) {
  // The offer up during a play, then the exit question: the offer is not left beneath the question;
  // answering no brings it back.
  StartWith(1, 60);
  StartPlayWithoutRing();
  Modules::ShowInTurn(runtime(), Ui("KnifeOffer"));
  Frame();
  ASSERT_TRUE(Open("KnifeOffer"));
  gm().ButHomeClick();
  Frame();
  EXPECT_TRUE(Open("ExitMen"));
  EXPECT_FALSE(Open("KnifeOffer"));
  Click("ExitMen/Box/ExitNo");
  EXPECT_TRUE(Open("KnifeOffer"));
}

TEST_F(ShopScenario, TheKnifeOfferChecksBeforeItCharges) {
  // An offer left open while the shop sold that knife selects it at no cost; an offer whose price the
  // balance no longer covers opens the coin shop and changes nothing.
  const struct {
    bool ownedMeanwhile;
    int coins;
    int coinsAfter;
    bool coinShop;
  } cases[] = {{true, 80, 80, false}, {false, 49, 49, true}, {false, 50, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    StartWith(1, c.coins);
    if (c.ownedMeanwhile) store().SetInt(OwnedKnifeKey(1), 1);
    Modules::knifeName = "1";
    Modules::knifeCost = 50;
    Ui("KnifeOffer").SetActive(true);
    Click("KnifeOffer/Buy");
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(Open("CoinShop"), c.coinShop);
    EXPECT_EQ(store().GetInt(keys::kKnifeSel, 0), c.coinShop ? 0 : 1);
    EXPECT_FALSE(Open("KnifeOffer"));
    TearDown();
  }
}

TEST_F(ShopScenario, UnlocksFollowTheLevelFromOneLevelToTheNext) {
  // Going on from levels 3, 4, 5 and 7: the cocktail tier of level 5 is announced at 5 only, the badge
  // animation fires going from 5 to 6 only, the fruit kinds of levels 5 and 8 and the bomb kind of
  // level 6 are announced at exactly their level, and the speed-bonus bar is shown from level 4 on.
  // The boxes come one after another: the pop-up first, then the announcements in the order asked.
  const struct {
    int from;
    bool cocktailBox;
    bool badge;
    const char* kindBox;  // nullptr: none
    bool speedBar;
    float progress;  // of the cocktail bar after the next level
  } cases[] = {
      {3, false, false, nullptr, true, 0.75f},
      {4, true, false, "NewFruit5", true, 0.0f},
      {5, false, true, "NewBomb1", true, 0.2f},
      {7, false, false, "NewFruit6", true, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    StartWith(c.from, 0);
    EXPECT_FALSE(Open("BoxCocktail")) << "the first computation announces nothing";
    EXPECT_EQ(Open("HUD/XSpeedBar"), c.from > 3);
    CompleteTheLevel();
    Animator& badge = *Ui("HUD/Badge").GetComponent<Animator>();
    Click("LevComp/NextLevel");
    Frame();
    EXPECT_EQ(badge.IsInState("NewBadge"), c.badge);
    std::vector<std::string> expected = {"InterPopup"};
    if (c.cocktailBox) expected.push_back("BoxCocktail");
    if (c.kindBox) expected.push_back(c.kindBox);
    EXPECT_EQ(BoxesInTurn(), expected);
    EXPECT_EQ(Open("HUD/XSpeedBar"), c.speedBar);
    EXPECT_NEAR(Modules::processCocktail, c.progress, 1e-5);
    TearDown();
  }
}

TEST_F(ShopScenario, TheChristmasBackgroundsShowFromThe22ndToThe27thOfDecember) {
  // The background at start and after a level change on four dates.
  const struct {
    CalendarDate date;
    bool christmas;
  } cases[] = {{{2026, 12, 21}, false}, {{2026, 12, 22}, true}, {{2026, 12, 27}, true}, {{2026, 12, 28}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.day);
    StartWith(2, 0, c.date);
    const auto& christmas = gm().listBackgroundChristmas;
    const auto inSet = [&] {
      const AssetRef<Sprite>& shown = gm().background->sprite;
      return std::find(christmas.begin(), christmas.end(), shown) != christmas.end();
    };
    EXPECT_EQ(inSet(), c.christmas);
    CompleteTheLevel();
    Click("LevComp/NextLevel");
    EXPECT_EQ(inSet(), c.christmas);
    TearDown();
  }
}

TEST_F(ShopScenario, TheSpeedBonusTriplesScoreAndBarProgressWhileItsBarEmpties) {
  // A bonus started by its video: a cut scores three times and moves the bar three times as far; the
  // bar holds while the main menu is up and runs down in play; at its end the factor is 1 again.
  StartWith(4, 0);
  Click("HUD/XSpeedBar");
  HostSuccess();
  XSpeedController& bonus = *Ui("HUD/XSpeedBar").GetComponent<XSpeedController>();
  EXPECT_EQ(Modules::xSpeed, 3);
  Frames(60);
  EXPECT_FLOAT_EQ(bonus.runProcess, bonus.timeShow) << "the main menu is up";
  StartPlayWithoutRing();
  gm().SliderValue = 0;
  gm().SliderSet(1);
  EXPECT_NEAR(gm().SliderValue, 3 * 0.1f / 4, 1e-6f);
  Frames(60);
  EXPECT_LT(bonus.runProcess, bonus.timeShow - 0.9f);
  bonus.runProcess = 0.01f;
  Frames(2);
  EXPECT_EQ(Modules::xSpeed, 1);
  EXPECT_FALSE(bonus.startRun);
  Click("HUD/XSpeedBar");
  EXPECT_EQ(Modules::typeReward, kRewardSpeedBonus);
}

}  // namespace
}  // namespace orchard
