// Panels that say why they opened, on the real level scene: the coin shop's title (the player's own
// choice from the HUD, or a price the coins do not cover) and the game-over panel's reason (the time ran
// out, or the lives did).

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/text.hpp"
#include "tests/game/round_fixture.hpp"

namespace orchard {
namespace {

class PanelReasons : public RoundScene {
 protected:
  void StartWithCoins(int coins) {
    PrepareStore([&](SettingsStore& earlier) {
      earlier.SetInt(keys::kFirst, 1);
      earlier.SetInt(keys::kCoins, coins);
    });
    Start();
    Frames(2);
  }
  std::string TextAt(const std::string& path) { return Ui(path).GetComponent<Text>()->text; }
  bool RefusalFree() { return !knife().clicked && !knife().cantPlay && !gm().gameOverPending; }
  // Throws knives into an empty sky until the game-over panel is up.
  void ThrowUntilGameOver() {
    ASSERT_TRUE(RunUntil([&] {
      if (Open("GameOver")) return true;
      if (RefusalFree()) Tap();
      return false;
    }, 60 * 30));
  }
};

TEST_F(PanelReasons, TheCoinShopTitleSaysWhetherThePlayerChoseItOrLacksCoins) {
  // With 500 coins the HUD's button opens "金币商店"; a knife of 650 in the knife shop, then a coin revive
  // with 5 coins, open "金币不够了?"; the HUD's button afterwards reads "金币商店" again.
  StartWithCoins(500);
  Click("CoinShopButton");
  ASSERT_TRUE(Open("CoinShop"));
  EXPECT_EQ(TextAt("CoinShop/Title"), "金币商店");
  Click("CoinShop/Close");

  Click("KnifeShopButton");
  Click("KnifeShop/Content/Scroll/Grid/6");
  ASSERT_TRUE(Open("CoinShop"));
  EXPECT_EQ(TextAt("CoinShop/Title"), "金币不够了?");
  Click("CoinShop/Close");
  Click("KnifeShop/BackBTN");
  ASSERT_TRUE(RunUntil([&] { return !Open("KnifeShop"); }, 120));

  Click("CoinShopButton");
  EXPECT_EQ(TextAt("CoinShop/Title"), "金币商店");
  Click("CoinShop/Close");
  TearDown();

  StartWithCoins(5);
  StartPlayWithoutRing();
  ThrowUntilGameOver();
  Click("GameOver/ReviveCoin");
  ASSERT_TRUE(Open("CoinShop"));
  EXPECT_EQ(TextAt("CoinShop/Title"), "金币不够了?");
}

TEST_F(PanelReasons, TheGameOverPanelSaysWhetherTheTimeOrTheLivesRanOut) {
  // A play whose timer runs out with every life left reads "时间到"; revived by video and lost on
  // knives that miss, the same panel reads "生命用完了".
  StartWithCoins(0);
  StartPlayWithoutRing();
  timer().timeRun = 0.05f;
  ASSERT_TRUE(RunUntil([&] { return Open("GameOver"); }, 120));
  EXPECT_EQ(lives().indexNow, 0) << "no life was lost";
  EXPECT_TRUE(Open("GameOver/Reason"));
  EXPECT_EQ(TextAt("GameOver/Reason"), "时间到");

  Click("GameOver/ReviveVideo");
  HostSuccess();
  ASSERT_FALSE(Open("GameOver"));
  ThrowUntilGameOver();
  EXPECT_TRUE(lives().CheckGameOver());
  EXPECT_EQ(TextAt("GameOver/Reason"), "生命用完了");
}

}  // namespace
}  // namespace orchard
