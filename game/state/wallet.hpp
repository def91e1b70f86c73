#pragma once
// The player's coins, the one way game code reads and changes them: the balance lives in the saved
// progress ("Coins"), the revives bought this level in the record (Modules::countTimeRebornCoin). A
// price the balance does not cover asks the level screen to open the coin shop.

#include <cstdint>

namespace orchard {

class Runtime;
class SettingsStore;

// The level screen, which shows the coin shop; it lies above the record, so the record owns this.
class CoinShopDoor {
 public:
  virtual ~CoinShopDoor() = default;
  // Opens the coin shop because a price is not covered.
  virtual void OpenForShortOfCoins() = 0;
};

class Wallet {
 public:
  // Throws std::logic_error when the run has no settings store (SavedProgress).
  explicit Wallet(Runtime& runtime);

  int32_t Balance() const;
  bool Covers(int32_t price) const { return Balance() >= price; }
  // Takes `price` when the balance covers it; otherwise takes nothing and returns false.
  bool SpendIfAffordable(int32_t price);
  // Adds `coins`; returns the new balance.
  int32_t Grant(int32_t coins);
  // Sets the balance outright (a test aid of the scene).
  void Overwrite(int32_t balance);
  // Opens the coin shop for a price the balance does not cover (nothing without a level screen).
  void AskForCoins();

  // What the next revive costs: 10 coins more for each revive bought this level.
  static int32_t RevivePrice();

 private:
  Runtime& runtime_;
  SettingsStore& store_;
};

}  // namespace orchard
