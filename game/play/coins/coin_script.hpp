#pragma once
// The coin counter of the play screen. Its first child's text shows the balance ("Coins"); every coin
// object (tagged "Coin") that reaches its trigger adds one coin, plays the pick-up sound and the
// counter's "CoinCollected" animation, and, when checkBuyKnife is set, the first knife of the shop
// (entries from the second child of containKnife on) that is not owned and costs at most the new
// balance is offered in boxBuyKnife, its price written into the box's fifth child's text. An offer is
// for a knife not owned: once the knife is owned another way (the knife shop), the offer is withdrawn.

#include "game/state/round_play_parts.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/handles.hpp"

namespace orchard {

class CoinScript : public Component, public CoinCounter {
 public:
  ObjectRef CoinSound;
  ObjectRef containKnife;
  ObjectRef boxBuyKnife;
  bool checkBuyKnife = false;

  static void Methods(MethodTable<CoinScript>& m) { m.add("cointest", &CoinScript::cointest); }
  void VisitFields(FieldVisitor& v) override;

  void Start() override { cointest(); }
  void OnTriggerEnter(const TriggerContact& contact) override;

  // Shows the stored balance in the count text.
  void cointest() override;
  // Withdraws the knife offer (up or waiting its turn) when its knife (Modules.knifeName) is owned.
  void WithdrawOfferOfOwnedKnife();

 private:
  void OfferKnifeWithin(int32_t balance);
};

}  // namespace orchard
