/*
 * Reads the coin balance from the settings store on each call and keeps no copy here. A refused
 * spend only returns false; asking for the coin shop is a separate call.
 */
#include "game/state/wallet.hpp"

#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

Wallet::Wallet(Runtime& runtime) : runtime_(runtime), store_(SavedProgress(runtime)) {}

int32_t Wallet::Balance() const { return store_.GetInt(keys::kCoins, 0); }

bool Wallet::SpendIfAffordable(int32_t price) {
  const int32_t balance = Balance();
  if (balance < price) return false;
  store_.SetInt(keys::kCoins, balance - price);
  return true;
}

int32_t Wallet::Grant(int32_t coins) {
  const int32_t balance = Balance() + coins;
  store_.SetInt(keys::kCoins, balance);
  return balance;
}

void Wallet::Overwrite(int32_t balance) { store_.SetInt(keys::kCoins, balance); }

void Wallet::AskForCoins() {
  if (CoinShopDoor* door = OptionalObjectOfType<CoinShopDoor>(runtime_.scene())) door->OpenForShortOfCoins();
}

// Only reads the count, so showing the price does not raise it: 0 revives give 10, 3 give 40.
int32_t Wallet::RevivePrice() { return 10 * Modules::countTimeRebornCoin + 10; }

}  // namespace orchard
