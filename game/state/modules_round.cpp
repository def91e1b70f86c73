// The round-end operations of the global record: the interstitial pop-up cadence, the revive and the
// rewards of finished videos. The components they reach (timer bar, knife, coin counter, speed bonus)
// are found by a scene-wide lookup at each use.

#include "game/play/coins/coin_script.hpp"
#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {

constexpr double kInterstitialEventSpacing = 60.0;
constexpr float kReviveTimeFraction = 0.2f;

void SendTo(Runtime& runtime, const ObjectRef& target, const char* method, const char* missing) {
  if (GameObject* object = target.get())
    runtime.SendMessage(*object, method);
  else
    runtime.log().Info(missing);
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
  if (KnifeScript* knife = runtime.scene().FindObjectOfType<KnifeScript>())
    if (SpriteRenderer* picture = knife->GetComponent<SpriteRenderer>()) picture->SetEnabled(true);
  if (TimerController* timer = runtime.scene().FindObjectOfType<TimerController>())
    timer->CallStart(kReviveTimeFraction);
  else
    runtime.log().Error("Modules.RebornMe: no timer bar in the scene; the revive has no time");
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
      if (CoinScript* counter = runtime.scene().FindObjectOfType<CoinScript>()) counter->cointest();
      if (GameObject* box = boxShowVideo.get()) box->SetActive(false);
      return;
    }
    case kRewardSpeedBonus:
      SendTo(runtime, barXSpeed, "CallStart", "Modules.RewardVideo: no speed-bonus bar (Modules.barXSpeed); no bonus");
      return;
    default:
      runtime.log().Info("Modules.RewardVideo: reward " + std::to_string(reward) + " grants nothing");
  }
}

}  // namespace orchard
