// The round-end operations of the global record: the interstitial pop-up cadence, the revive and the
// rewards of finished videos. The record is the bottom of the game, so the components it reaches
// (timer bar, knife, coin counter, speed bonus) are found by their registered names at each use and
// called by method name.

#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {

constexpr double kInterstitialEventSpacing = 60.0;
constexpr float kReviveTimeFraction = 0.2f;

// The newest component registered as `typeName` on an active object (the scene-wide lookup's rule).
Component* FindNamed(Runtime& runtime, std::string_view typeName) {
  for (Component* component : runtime.scene().FindObjectsOfType<Component>())
    if (component->type().name() == typeName) return component;
  return nullptr;
}

void CallNamed(Runtime& runtime, std::string_view typeName, std::string_view method, const MethodArg& arg = {}) {
  if (Component* component = FindNamed(runtime, typeName))
    runtime.CallMethod(*component, method, arg);
  else
    runtime.log().Error("Modules: no " + std::string(typeName) + " in the scene for " + std::string(method));
}

}  // namespace

void Modules::CheckShowInterAd(Runtime& runtime) {
  countTimeInterAd += 1;
  if (countTimeInterAd >= timeInterAdShow) {
    countTimeInterAd = 0;
    if (GameObject* popup = interPopupBox.get()) popup->SetActive(true);
  }
  const double now = runtime.time().time();
  if (now - oldTime > kInterstitialEventSpacing) {
    oldTime = static_cast<float>(now);
    if (GameObject* social = FBController.get()) runtime.SendMessage(*social, "LogAd_shown_interstitialEvent");
  }
}

void Modules::RebornMe(Runtime& runtime) {
  if (GameObject* failed = boxFailed.get()) failed->SetActive(false);
  if (Component* knife = FindNamed(runtime, "KnifeScript"))
    if (SpriteRenderer* picture = knife->GetComponent<SpriteRenderer>()) picture->SetEnabled(true);
  CallNamed(runtime, "TimerController", "CallStart", kReviveTimeFraction);
  if (GameObject* social = FBController.get()) runtime.SendMessage(*social, "LogOmc_shownEvent");
}

void Modules::GrantVideoReward(Runtime& runtime, int32_t reward) {
  switch (reward) {
    case kRewardRevive:
      RebornMe(runtime);
      countTimeAdAllow += 1;
      return;
    case kRewardCoins: {
      timeReward += 1;
      SettingsStore& store = SavedProgress(runtime);
      store.SetInt(keys::kCoins, store.GetInt(keys::kCoins, 0) + kVideoCoinReward);
      CallNamed(runtime, "CoinScript", "cointest");
      if (GameObject* box = boxShowVideo.get()) box->SetActive(false);
      return;
    }
    case kRewardSpeedBonus:
      if (GameObject* bar = barXSpeed.get())
        runtime.SendMessage(*bar, "CallStart");
      else
        runtime.log().Error("Modules.RewardVideo: no speed-bonus bar (Modules.barXSpeed); no bonus");
      return;
    default:
      runtime.log().Info("Modules.RewardVideo: reward " + std::to_string(reward) + " grants nothing");
  }
}

}  // namespace orchard
