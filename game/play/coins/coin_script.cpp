/*
 * Turns a coin's touch into one coin in the wallet, a refreshed count and, if enabled, a knife
 * offer. OnTriggerEnter grants the coin first and hands the new balance to OfferKnifeWithin, which
 * records the chosen knife in Modules and queues the box. WithdrawOfferOfOwnedKnife reads the same
 * Modules::knifeName later, so that name must keep matching the knife shown in the box.
 */
#include "game/play/coins/coin_script.hpp"

#include <string>

#include "game/play/coins/balance_text.hpp"
#include "game/play/coins/knife_for_sale.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "game/state/wallet.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

constexpr float kPickUpSoundLifetime = 1.0f;

}  // namespace

void CoinScript::VisitFields(FieldVisitor& v) {
  v.field("CoinSound", CoinSound);
  v.field("containKnife", containKnife);
  v.field("boxBuyKnife", boxBuyKnife);
  v.field("checkBuyKnife", checkBuyKnife);
}

void CoinScript::cointest() {
  if (transform().childCount() == 0) return;
  if (Text* count = transform().GetChild(0)->gameObject().GetComponent<Text>()) ShowBalance(runtime(), *count);
}

void CoinScript::OnTriggerEnter(const TriggerContact& contact) {
  GameObject* coin = contact.gameObject();
  // A coin already marked is skipped, so a second contact before its removal cannot pay twice.
  if (!coin || coin->tag != "Coin" || coin->markedForDestroy()) return;
  if (CoinSound) Destroy(Instantiate(CoinSound, transform().position(), {0, 0, 0}), kPickUpSoundLifetime);
  if (Animator* animator = GetComponent<Animator>()) animator->SetTrigger("CoinCollected");
  Destroy(coin);
  const int32_t balance = Wallet(runtime()).Grant(1);
  cointest();
  if (checkBuyKnife) OfferKnifeWithin(balance);
}

void CoinScript::WithdrawOfferOfOwnedKnife() {
  GameObject* offer = boxBuyKnife.get();
  if (!offer || SavedProgress(runtime()).GetInt(keys::kKnifeSel + Modules::knifeName, 0) == 0) return;
  // A queue may hold the box while it waits, so hiding it directly is only for scenes without one.
  if (BoxQueue* queue = OptionalObjectOfType<BoxQueue>(*this))
    queue->Withdraw(*offer);
  else
    offer->SetActive(false);
}

void CoinScript::OfferKnifeWithin(int32_t balance) {
  GameObject* list = containKnife.get();
  GameObject* offer = boxBuyKnife.get();
  if (!list || !offer) return;
  const Transform& entries = list->transform();
  // Shop order decides, not price. With 150 coins and entries costing 50 (owned), 200 and 100, the
  // first two are skipped and the third is offered.
  for (int i = 1; i < entries.childCount(); ++i) {
    GameObject& entry = entries.GetChild(i)->gameObject();
    KnifeForSale* button = entry.GetComponent<KnifeForSale>();
    if (!button || button->CheckBought() || button->cost > balance) continue;
    Modules::knifeName = entry.name;
    Modules::knifeCost = button->cost;
    // The box's parts are optional: a missing price or picture is left out and the offer is still
    // shown.
    Transform* price = offer->transform().childCount() > 4 ? offer->transform().GetChild(4) : nullptr;
    if (Text* shown = price ? price->gameObject().GetComponent<Text>() : nullptr)
      shown->text = std::to_string(button->cost);
    Transform* icon = entry.transform().childCount() > 0 ? entry.transform().GetChild(0) : nullptr;
    Transform* holder = offer->transform().childCount() > 2 ? offer->transform().GetChild(2) : nullptr;
    Transform* picture = holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
    if (icon && picture) {
      UiImage* from = icon->gameObject().GetComponent<UiImage>();
      UiImage* to = picture->gameObject().GetComponent<UiImage>();
      if (from && to) to->sprite = from->sprite;
      button->UpdateRotateKnife(*icon, *picture);
    }
    // In its turn: raised under the level-complete panel by the drink's coins, it waits for the panel.
    Modules::ShowInTurn(runtime(), *offer);
    return;
  }
}

}  // namespace orchard
