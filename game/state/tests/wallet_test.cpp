// The wallet on a bare runtime with a real settings store: what it spends, grants and asks for, and the
// revive price, which the game-over label and the revive charge both read.

#include <gtest/gtest.h>

#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "game/state/wallet.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

// Counts the coin shop's openings.
class Door : public Component, public CoinShopDoor {
 public:
  int openings = 0;
  void OpenForShortOfCoins() override { ++openings; }
};

class WalletTest : public ::testing::Test {
 protected:
  WalletTest() { runtime.services().add(&store); }
  ~WalletTest() override { Modules::RestoreStartValues(); }

  int32_t Stored() const { return store.GetInt(keys::kCoins, -1); }

  testing::TemporaryDirectory data;
  Runtime runtime;
  SettingsStore store{data.path(), SettingsStoreOptions{[](const std::string&) {}}};
};

TEST_F(WalletTest, ASpendTakesThePriceOnlyWhenTheBalanceCoversIt) {
  // Spends at, above and below the balance, from a balance never stored (0).
  Wallet wallet(runtime);
  EXPECT_EQ(wallet.Balance(), 0);
  EXPECT_TRUE(wallet.SpendIfAffordable(0));
  EXPECT_EQ(wallet.Grant(30), 30);
  EXPECT_FALSE(wallet.SpendIfAffordable(31));
  EXPECT_EQ(Stored(), 30) << "a refused spend takes nothing";
  EXPECT_TRUE(wallet.SpendIfAffordable(30));
  EXPECT_EQ(Stored(), 0);
  wallet.Overwrite(500);
  EXPECT_TRUE(wallet.Covers(500));
  EXPECT_FALSE(wallet.Covers(501));
}

TEST_F(WalletTest, AskingForCoinsOpensTheCoinShopOfTheSceneAndNothingWithoutOne) {
  // No door in the scene, then a door: only the second ask opens a shop.
  Wallet wallet(runtime);
  wallet.AskForCoins();
  runtime.registry().add<Door>("Door");
  Door* door = runtime.scene().CreateObject("Level")->AddComponent<Door>();
  wallet.AskForCoins();
  EXPECT_EQ(door->openings, 1);
}

TEST_F(WalletTest, EachRevivePaidForThisLevelRaisesTheNextOneByTen) {
  // The count of revives bought this level, from none to three.
  const struct {
    int32_t revives;
    int32_t price;
  } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 40}};
  for (const auto& c : cases) {
    Modules::countTimeRebornCoin = c.revives;
    EXPECT_EQ(Wallet::RevivePrice(), c.price) << c.revives << " revives";
  }
}

TEST(WalletWithoutStore, IsASetUpFaultThrownAtOnce) {
  // A run with no settings store.
  Runtime runtime;
  EXPECT_THROW(Wallet{runtime}, std::logic_error);
}

}  // namespace
}  // namespace orchard
