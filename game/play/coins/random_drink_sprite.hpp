#pragma once
// The drink (the object "Drink"): a sprite (world sprite or interface image) showing one of the cocktails unlocked so far
// (Modules.listCocktailNow). Its own animation cues Coins, which spills coinCount coin objects under
// containCoin 0.1 s apart (each flies to the coin counter by its own animation), and later Deactive,
// which draws another cocktail and hides the drink. An empty unlocked list keeps the picture.

#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class RandomDrinkSprite : public Component {
 public:
  int32_t coinCount = 3;
  ObjectRef Coin;
  ObjectRef containCoin;
  int32_t coincon = 0;

  static void Methods(MethodTable<RandomDrinkSprite>& m) {
    m.add("Coins", &RandomDrinkSprite::Coins);
    m.add("CoinInst", &RandomDrinkSprite::CoinInst);
    m.add("Deactive", &RandomDrinkSprite::Deactive);
  }
  void VisitFields(FieldVisitor& v) override;
  void Start() override { ShowRandomCocktail(); }

  void Coins();
  void CoinInst();
  void Deactive();

 private:
  void ShowRandomCocktail();
};

// Removes its own object (cued by the end of a flying coin's animation).
class CoinDestroy : public Component {
 public:
  static void Methods(MethodTable<CoinDestroy>& m) { m.add("CoinDes", &CoinDestroy::CoinDes); }
  void CoinDes();
};

}  // namespace orchard
