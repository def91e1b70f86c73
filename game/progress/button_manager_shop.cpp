// ButtonManager: the knife shop, its price labels, the in-play knife offer and the shop's back key.

#include "game/bridges/android_tool.hpp"
#include "game/bridges/bridges.hpp"
#include "game/play/coins/coin_script.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/progress/button_manager.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/knife_sel.hpp"
#include "game/progress/shop_layout.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "game/state/wallet.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/text_catalogue.hpp"

namespace orchard {

namespace {

// The offer's buy button: the box is its parent, the sound its grandparent's.
constexpr int kOfferBoxLevels = 1;
constexpr int kOfferSoundLevels = 2;

Text* TextAt(Transform* place) { return place ? place->gameObject().GetComponent<Text>() : nullptr; }

// Takes a child of the shop panel and fires the trigger on the parent's animator. It does not hide
// the panel itself; without a parent or an animator nothing happens.
void FireShopBack(Transform* panelChild) {
  Transform* panel = panelChild ? panelChild->parent() : nullptr;
  if (!panel) return;
  if (Animator* animator = panel->gameObject().GetComponent<Animator>()) animator->SetTrigger("KnifeMenuBack");
}

// The knife in play takes the saved knife; the coin counter the saved balance.
void DressKnifeAndCounter(Runtime& runtime) {
  if (KnifeScript* knife = OptionalObjectOfType<KnifeScript>(runtime.scene())) knife->KnifeSpriteChange();
  if (CoinScript* counter = OptionalObjectOfType<CoinScript>(runtime.scene())) counter->cointest();
}

}  // namespace

// The bare key holds the number of the selected knife; with the entry's name appended it holds
// that knife's ownership. Entry "4" thus reads its own flag whichever knife is selected. A missing
// key reads as 0, not owned.
bool ButtonManager::CheckBought() {
  return SavedProgress(runtime()).GetInt(keys::kKnifeSel + gameObject().name, 0) != 0;
}

void ButtonManager::OnEnable() {
  // Buttons of all kinds carry this component, so those that are not shop entries leave here; the
  // child count protects GetChild(1) below.
  if (!isKnife || transform().childCount() < 2) return;
  GameObject& label = transform().GetChild(1)->gameObject();
  if (Text* price = label.GetComponent<Text>()) price->text = std::to_string(cost);
  if (CheckBought()) label.SetActive(false);
}

void ButtonManager::ShowPreview(Transform& icon) {
  Transform* preview = ShopPreview(transform());
  if (!preview) return;
  UiImage* from = icon.gameObject().GetComponent<UiImage>();
  UiImage* to = preview->gameObject().GetComponent<UiImage>();
  // The sprite is copied only when both images exist, but the rotation is updated either way, so
  // the preview follows the icon's spinning even without a picture.
  if (from && to) to->sprite = from->sprite;
  UpdateRotateKnife(icon, *preview);
}

void ButtonManager::RefreshShop() {
  Transform* grid = transform().parent();
  if (!grid) return;
  // The class is written orchard::KnifeSel because this class has a member KnifeSel that hides the
  // plain name. Every entry of the grid is checked, since a new selection also changes the look of
  // the one selected before.
  for (Transform* entry : grid->children())
    if (auto* look = entry->gameObject().GetComponent<orchard::KnifeSel>()) look->Check();
}

void ButtonManager::KnifeSelect() {
  const std::optional<int32_t> knife = ParseKnifeNumber(gameObject().name);
  if (!knife || transform().childCount() < 2) {
    ReportMissing(*this, "KnifeSelect", "not a knife shop entry");
    return;
  }
  SettingsStore& store = SavedProgress(runtime());
  Transform& icon = *transform().GetChild(0);
  Text* message = TextAt(ShopPlace(transform(), 3, 2));
  // Runs before ownership and balance are looked at, so a knife the player cannot afford is
  // previewed as well.
  ShowPreview(icon);
  if (store.GetInt(OwnedKnifeKey(*knife), 0) == 1) {
    // The selection is saved before RefreshShop and DressKnifeAndCounter, which work from the
    // saved knife; in the other order they would show the previous one.
    store.SetInt(keys::kKnifeSel, *knife);
    PlaySoundAt(&transform());
    RefreshShop();
    DressKnifeAndCounter(runtime());
    if (message) message->text = "已选择";
    return;
  }
  Wallet wallet(runtime());
  // With a cost of 50 and a balance of 30 nothing is bought: the icon's sound plays, the message
  // names 50 and the wallet asks for coins.
  if (!wallet.SpendIfAffordable(cost)) {
    PlaySoundAt(&icon);
    if (message) message->text = WithNumbers("你需要{n}", {cost});
    wallet.AskForCoins();
    return;
  }
  BuyEntry(*knife);
}

// Expects the price to be paid already and the entry to have at least two children. KnifeSelect
// ensures both before it calls; the price label below is fetched without another check.
void ButtonManager::BuyEntry(int32_t knife) {
  SettingsStore& store = SavedProgress(runtime());
  PlaySoundAt(transform().parent());
  if (CoinScript* counter = OptionalObjectOfType<CoinScript>(*this)) counter->cointest();
  if (Transform* effect = ShopPlace(transform(), 3, 3)) {
    effect->gameObject().SetActive(true);
    // The amount is the text on the first child of the effect's first child. Both levels are
    // checked, so an effect built differently still plays, just without the number.
    Transform* holder = effect->childCount() > 0 ? effect->GetChild(0) : nullptr;
    if (Text* amount = TextAt(holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr))
      amount->text = "-" + std::to_string(cost);
    effect->SetPosition(transform().position());
    if (Animator* animator = effect->gameObject().GetComponent<Animator>()) animator->Play("ReductCoinPlay", -1, 0);
  }
  // Ownership and selection are both stored before the knife, the offer and the grid are updated,
  // because those updates depend on the saved state.
  store.SetInt(OwnedKnifeKey(knife), 1);
  store.SetInt(keys::kKnifeSel, knife);
  transform().GetChild(1)->gameObject().SetActive(false);
  DressKnifeAndCounter(runtime());
  if (CoinScript* counter = OptionalObjectOfType<CoinScript>(*this)) counter->WithdrawOfferOfOwnedKnife();
  RefreshShop();
  if (GameManager* level = OptionalObjectOfType<GameManager>(*this))
    if (GameObject* sound = level->audioNewWeapon.get())
      if (AudioSource* fanfare = sound->GetComponent<AudioSource>()) fanfare->Play();
}

// Closes the offer before anything can fail, so it goes away even when the knife name cannot be
// read or the balance is too small. The price is Modules::knifeCost, not this button's own cost,
// which belongs to shop entries.
void ButtonManager::BuyKnife() {
  PlaySoundOf(kOfferSoundLevels);
  HideAncestor(kOfferBoxLevels);
  const std::optional<int32_t> knife = ParseKnifeNumber(Modules::knifeName);
  if (!knife) {
    ReportMissing(*this, "BuyKnife", "the offered knife \"" + Modules::knifeName + "\" is not a knife number");
    return;
  }
  SettingsStore& store = SavedProgress(runtime());
  // The offer may have stayed open while the shop sold that knife or the balance went down: an owned
  // knife is only selected, a balance below the price opens the coin shop instead.
  if (store.GetInt(OwnedKnifeKey(*knife), 0) == 0) {
    if (Wallet wallet(runtime()); !wallet.SpendIfAffordable(Modules::knifeCost)) {
      wallet.AskForCoins();
      return;
    }
    store.SetInt(OwnedKnifeKey(*knife), 1);
  }
  store.SetInt(keys::kKnifeSel, *knife);
  DressKnifeAndCounter(runtime());
}

void ButtonManager::KnifeCustomize() {
  runtime().log().Info("此处有广告");
  AndroidTool::single(runtime()).Ad2Func();
  PlaySoundAt(&transform());
  // Arms Update on this button, the opener, which from now on watches for the back key.
  knifeMenAct = true;
  if (GameObject* shop = KnifeSel.get()) shop->SetActive(true);
}

void ButtonManager::KnifeCustomizeBack() {
  PlaySoundAt(&transform());
  // The opener's flag goes too, so a later back key never reaches for a shop that is closed.
  for (ButtonManager* button : FindObjectsOfType<ButtonManager>()) button->knifeMenAct = false;
  // Cleared separately, so the own flag goes down whether or not the search returned this button.
  knifeMenAct = false;
  FireShopBack(&transform());
}

void ButtonManager::Update() {
  if (!knifeMenAct) return;
  const InputState* input = OptionalService<InputState>(runtime());
  if (!input || !input->keyDown(Key::Escape)) return;
  const GameObject* shop = KnifeSel.get();
  // Leaves the flag set while the shop is hidden, so the key works again once the shop is showing.
  if (!shop || !shop->activeInHierarchy()) return;
  // A panel over the shop (the coin shop it opened) takes the key, not the shop beneath it.
  if (GameManager* level = OptionalObjectOfType<GameManager>(*this); level && level->BackKeyPanel() != shop) return;
  // Cleared before BackBTN is looked up, so one opening handles the key once; KnifeCustomize has
  // to set it again.
  knifeMenAct = false;
  GameObject* back = runtime().scene().Find("BackBTN");
  if (!back) {
    ReportMissing(*this, "Update", "the knife shop has no active BackBTN");
    return;
  }
  // The trigger reaches the animator of BackBTN's parent, as it does when KnifeCustomizeBack is
  // called on a button in that panel.
  FireShopBack(&back->transform());
  PlaySoundAt(&back->transform());
}

}  // namespace orchard
