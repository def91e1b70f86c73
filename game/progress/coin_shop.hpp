#pragma once
// The coin top-ups. CoinShopClick opens the coin shop box (after an interstitial request);
// ProductButton is one product of that box: a rewarded video whose every reported success adds 1000
// coins. TestCoin is a test aid, never placed in the shipped scene: created with firstCoin above 0 it
// overwrites the balance. Every opening goes through OpenCoinShop, whose title says why it opened.

#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class Text;

inline constexpr int32_t kTopUpVideoCoins = 1000;

class ProductButton : public Component {
 public:
  std::string Name;
  ComponentRef<Text> price;
  std::string productID;

  static void Methods(MethodTable<ProductButton>& m) { m.add("OnClick", &ProductButton::OnClick); }
  void VisitFields(FieldVisitor& v) override;
  void OnClick();
};

// On the coin shop box: its title for each reason to open it.
class CoinShopTitle : public Component {
 public:
  ComponentRef<Text> title;
  std::string shortOfCoins;  // a price the balance does not cover
  std::string browsing;      // the player's own choice (the HUD's coin shop button)

  void VisitFields(FieldVisitor& v) override;
};

enum class CoinShopOpening { ShortOfCoins, Browsing };

// Shows `box` (none: nothing happens) with the title of its CoinShopTitle for `why`.
void OpenCoinShop(GameObject* box, CoinShopOpening why);

class CoinShopClick : public Component {
 public:
  ObjectRef shopCoinBox;

  static void Methods(MethodTable<CoinShopClick>& m) { m.add("ButShopCoinClick", &CoinShopClick::ButShopCoinClick); }
  void VisitFields(FieldVisitor& v) override { v.field("shopCoinBox", shopCoinBox); }
  void ButShopCoinClick();
};

class TestCoin : public Component {
 public:
  int32_t firstCoin = 0;

  void VisitFields(FieldVisitor& v) override { v.field("firstCoin", firstCoin); }
  void Awake() override;
};

}  // namespace orchard
