// ButtonManager: the registration and the round-end handlers (the knife shop's are in
// button_manager_shop.cpp).

#include "game/progress/button_manager.hpp"

#include "game/bridges/android_tool.hpp"
#include "game/bridges/bridges.hpp"
#include "game/bridges/named_components.hpp"
#include "game/play/coins/coin_script.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/play/mixer/mixer_script.hpp"
#include "game/progress/game_manager.hpp"
#include "game/progress/shop_layout.hpp"
#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "game/state/wallet.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {

constexpr int kParent = 1;
constexpr int kGrandparent = 2;
constexpr int kGreatGrandparent = 3;

// Accepts null, so callers can pass a lookup's result straight in; the null is handed on to
// PlaySoundAt as a null place.
void PlayAudioOn(const GameObject* object) { PlaySoundAt(object ? &object->transform() : nullptr); }

GameObject* MainCamera(Runtime& runtime) { return runtime.scene().FindWithTag("MainCamera"); }

void SetCameraPlayable(Runtime& runtime, int32_t playable) {
  if (GameObject* camera = MainCamera(runtime))
    if (Animator* animator = camera->GetComponent<Animator>()) animator->SetInteger("Playable", playable);
}

void HideDrink(Runtime& runtime) {
  if (GameObject* drink = runtime.scene().Find("Drink")) drink->SetActive(false);
}

}  // namespace

void ButtonManager::Methods(MethodTable<ButtonManager>& m) {
  m.add("NoThanks", &ButtonManager::NoThanks);
  m.add("WatchVideo", &ButtonManager::WatchVideo);
  m.add("ContinueBuyCoin", &ButtonManager::ContinueBuyCoin);
  m.add("NextLevel", &ButtonManager::NextLevel);
  m.add("ExitYes", &ButtonManager::ExitYes);
  m.add("ExitNo", &ButtonManager::ExitNo);
  m.add("QuitGame", &ButtonManager::QuitGame);
  m.add("CloseMe", &ButtonManager::CloseMe);
  m.add("CloseObject", &ButtonManager::CloseObject);
  m.add("Continue", &ButtonManager::Continue);
  m.add("WatchVideoGetCoin", &ButtonManager::WatchVideoGetCoin);
  m.add("RankClick", &ButtonManager::RankClick);
  m.add("ShareFacebook", &ButtonManager::ShareFacebook);
  m.add("KnifeSelect", &ButtonManager::KnifeSelect);
  m.add("BuyKnife", &ButtonManager::BuyKnife);
  m.add("KnifeCustomize", &ButtonManager::KnifeCustomize);
  m.add("KnifeCustomizeBack", &ButtonManager::KnifeCustomizeBack);
}

void ButtonManager::VisitFields(FieldVisitor& v) {
  v.field("KnifeSel", KnifeSel);
  v.field("rankManager", rankManager);
  v.field("cost", cost);
  v.field("knifeMenAct", knifeMenAct, FieldFlag::NoFile);
  v.field("isKnife", isKnife);
}

// Climbs one parent per level: 0 gives the button's own object, 1 its parent. Running out of
// parents gives null, which HideAncestor skips, so a button placed at another depth closes the
// wrong panel or none. Moving a button in the hierarchy therefore means checking the level
// constants its handler uses.
GameObject* ButtonManager::Ancestor(int levels) const {
  Transform* at = &transform();
  for (int i = 0; i < levels && at; ++i) at = at->parent();
  return at ? &at->gameObject() : nullptr;
}

void ButtonManager::PlaySoundOf(int levels) const { PlayAudioOn(Ancestor(levels)); }

void ButtonManager::HideAncestor(int levels) const {
  if (GameObject* panel = Ancestor(levels)) panel->SetActive(false);
}

// Reports a missing GameManager and returns null, so callers only have to stop early and need not
// report again.
GameManager* ButtonManager::Level() {
  return RequiredObjectOfType<GameManager>(*this, "Level", "no GameManager in the scene");
}

// The end of a play that does not go on: the ring goes, the knife waits shown for the tap that starts
// the next play, all lives and a full timer bar (counting while the screen waits).
void ButtonManager::ReturnToReady(GameManager& level) {
  // Each part is looked up and reset on its own, so a missing mixer, knife or lives row does not
  // keep the others from being reset.
  if (MixerScript* mixer = RequiredObjectOfType<MixerScript>(*this, "ReturnToReady", "no MixerScript; the ring stays"))
    mixer->DesFruitCon();
  if (KnifeScript* knife = RequiredObjectOfType<KnifeScript>(*this, "ReturnToReady", "no KnifeScript; no knife waits")) {
    knife->Playable = 0;
    // The picture is switched back on here because the knife has to be visible while it waits for
    // the tap.
    if (SpriteRenderer* picture = knife->GetComponent<SpriteRenderer>()) picture->SetEnabled(true);
  }
  SetCameraPlayable(runtime(), 0);
  if (GameObject* row = level.lifeControl.get())
    if (LifeController* lives = row->GetComponent<LifeController>()) lives->ResetLife();
  if (GameObject* bar = level.barTimer.get())
    if (TimerController* timer = bar->GetComponent<TimerController>()) timer->CallStart(1.0f);
}

// Gives up the round: the panel closes, the score goes back to 0 and the scene returns to the
// ready state. ExitYes makes the same reset from a panel one level deeper; NextLevel shares the
// ready state but leaves ScoreCount alone.
void ButtonManager::NoThanks() {
  LogRoundClosedByPlayer(runtime());
  PlaySoundOf(kGrandparent);
  HideAncestor(kParent);
  if (GameObject* camera = MainCamera(runtime())) PlayAudioOn(camera);
  HideDrink(runtime());
  GameManager* level = Level();
  // The sound and the closing come before this check, so without a level the panel still closes;
  // only the reset and the interstitial check are left out.
  if (!level) return;
  level->SliderLoad();
  level->ScoreCount = 0;
  level->ScoreSet();
  ReturnToReady(*level);
  Modules::CheckShowInterAd(runtime());
}

void ButtonManager::NextLevel() {
  HideDrink(runtime());
  PlaySoundOf(kGrandparent);
  if (GameObject* camera = MainCamera(runtime())) PlayAudioOn(camera);
  HideAncestor(kParent);
  GameManager* level = Level();
  if (!level) return;
  SettingsStore& store = SavedProgress(runtime());
  // The raised count is stored before the calls below, so whichever of them reads it gets the new
  // level. A missing key reads as 0, so the first call stores 1.
  store.SetInt(keys::kLevCount, store.GetInt(keys::kLevCount, 0) + 1);
  level->SliderLoad();
  ReturnToReady(*level);
  if (GameObject* rankBar = level->mineRankBar.get()) {
    // The rank component is found and called by name, so this code does not depend on its type. A
    // bar without it is only logged and the rest of the handler goes on.
    if (Component* rank = ComponentNamed(*rankBar, "MineRankController"))
      runtime().CallMethod(*rank, "CallReload", int32_t{0});
    else
      runtime().log().Info("ButtonManager.NextLevel: the rank bar has no MineRankController yet; rank not refreshed");
  }
  // Changes the background once every timeChangeBG calls. With timeChangeBG at 3, the first two
  // calls leave the counter at 1 and 2; the third reaches 3, sets it back to 0 and changes the
  // picture.
  Modules::countTimeChangeBG += 1;
  if (Modules::countTimeChangeBG >= Modules::timeChangeBG) {
    Modules::countTimeChangeBG = 0;
    level->RandomBackground();
  }
  // WatchVideo and ContinueBuyCoin each add 1 to this count of revives; it starts over with the
  // new level.
  Modules::countTimeRebornCoin = 0;
  Modules::UpdateListCocktailNow(runtime());
  Modules::CheckNewBadge(runtime());
  Modules::CheckShowNewFruits(runtime());
  Modules::CheckShowXSpeed(runtime());
  Modules::CheckShowInterAd(runtime());
  Modules::CheckShowVideoAd(runtime());
}

void ButtonManager::ExitYes() {
  LogRoundClosedByPlayer(runtime());
  LogSocialEvents(runtime(), {"LogGame_endEvent"});
  PlaySoundOf(kGreatGrandparent);
  HideAncestor(kGrandparent);
  GameManager* level = Level();
  if (!level) return;
  level->SliderLoad();
  ReturnToReady(*level);
  level->ScoreCount = 0;
  level->ScoreSet();
  Modules::CheckShowInterAd(runtime());
}

void ButtonManager::ExitNo() {
  PlaySoundOf(kGreatGrandparent);
  // The question stopped the timer only if it was running; a bar that stood still stays still.
  if (GameManager* level = Level(); level && level->exitStoppedTimer) {
    // Cleared before the timer is started, so a later ExitNo does not start it again unless the
    // flag has been set anew.
    level->exitStoppedTimer = false;
    if (GameObject* bar = level->barTimer.get())
      if (TimerController* timer = bar->GetComponent<TimerController>()) timer->CallStart(0);
  }
  HideAncestor(kGrandparent);
}

void ButtonManager::WatchVideo() {
  PlaySoundOf(kGrandparent);
  // Set before the video is requested, so the reward type is already in place whenever the
  // callback runs.
  Modules::typeReward = kRewardRevive;
  runtime().log().Info("此处有视频广告");
  Runtime& run = runtime();
  // The revive happens only inside the callback, not on the click. The lambda holds the runtime
  // and not this button, so it does not need the button to exist when it runs.
  AndroidTool::single(run).CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&run] {
    Modules::RebornMe(run);
    Modules::countTimeRebornCoin += 1;
  }));
}

void ButtonManager::ContinueBuyCoin(ObjectRef audioCoin) {
  Wallet wallet(runtime());
  // Checks and pays in one step, so nothing below may charge again. When the balance is too small
  // the handler ends here without a revive, and asks for coins only if the scene has a level.
  if (!wallet.SpendIfAffordable(Wallet::RevivePrice())) {
    if (Level()) wallet.AskForCoins();
    return;
  }
  PlayAudioOn(audioCoin.get());
  // The counter is refreshed after the payment so that it shows the reduced balance; a scene
  // without a counter still gets the revive.
  if (CoinScript* counter = OptionalObjectOfType<CoinScript>(*this)) counter->cointest();
  Modules::RebornMe(runtime());
  Modules::countTimeRebornCoin += 1;
}

void ButtonManager::QuitGame() { runtime().Quit(); }

void ButtonManager::CloseMe() { HideAncestor(kParent); }

void ButtonManager::CloseObject(ObjectRef parent) {
  if (GameObject* object = parent.get()) object->SetActive(false);
}

void ButtonManager::Continue() {
  runtime().log().Info("continue");
  PlaySoundOf(kGrandparent);
  HideAncestor(kParent);
}

void ButtonManager::WatchVideoGetCoin() {
  Modules::typeReward = kRewardCoins;
  runtime().log().Info("此处有视频广告");
  Runtime& run = runtime();
  // Passes kRewardCoins itself instead of reading Modules::typeReward, so another request that
  // changes the shared value before the callback runs does not change this reward.
  const AdCallBack coins([&run] { Modules::GrantVideoReward(run, kRewardCoins); });
  AndroidTool::single(run).CallAdEvent(AndroidToolEnum::VideoClick, coins);
}

void ButtonManager::RankClick() {
  GameObject* board = rankManager.get();
  if (!board) {
    ReportMissing(*this, "RankClick", "no leaderboard panel (rankManager)");
    return;
  }
  // The panel is shown before its component is called, and it opens even when there is no
  // LeadBoard to fill it.
  board->SetActive(true);
  if (Component* leaderboard = ComponentNamed(*board, "LeadBoard"))
    runtime().CallMethod(*leaderboard, "CallStart");
  else
    runtime().log().Info("ButtonManager.RankClick: the leaderboard (LeadBoard) is not built yet");
}

void ButtonManager::ShareFacebook() {
  if (Modules::FBController.get())
    Modules::ClickShareFB(runtime());
  else
    runtime().log().Info("ButtonManager.ShareFacebook: no social controller; nothing shared");
}

}  // namespace orchard
