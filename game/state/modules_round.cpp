// The round-end operations of the global record: the interstitial pop-up cadence, the revive and the
// rewards of finished videos. The record is the bottom of the game: the knife, the timer bar and the coin
// counter it reaches are found at each use through the interfaces it owns (round_play_parts.hpp); the
// speed-bonus bar is sent its message by name.

#include "game/state/modules.hpp"
#include "game/state/requirements.hpp"
#include "game/state/round_play_parts.hpp"
#include "game/state/wallet.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

constexpr double kInterstitialEventSpacing = 60.0;
constexpr float kReviveTimeFraction = 0.2f;

}  // namespace

void Modules::CheckShowInterAd(Runtime& runtime) {
  countTimeInterAd += 1;
  if (countTimeInterAd >= timeInterAdShow) {
    countTimeInterAd = 0;
    if (GameObject* popup = interPopupBox.get()) ShowInTurn(runtime, *popup);
  }
  const double now = runtime.time().time();
  if (now - oldTime > kInterstitialEventSpacing) {
    oldTime = static_cast<float>(now);
    if (GameObject* social = FBController.get()) runtime.SendMessage(*social, "LogAd_shown_interstitialEvent");
  }
}

void Modules::ShowInTurn(Runtime& runtime, GameObject& box) {
  if (BoxQueue* queue = OptionalObjectOfType<BoxQueue>(runtime.scene()))
    queue->ShowInTurn(box);
  else
    box.SetActive(true);
}

void Modules::RebornMe(Runtime& runtime) {
  if (GameObject* failed = boxFailed.get()) failed->SetActive(false);
  if (RevivableKnife* knife = OptionalObjectOfType<RevivableKnife>(runtime.scene())) knife->ShowForRevive();
  if (RevivableTimer* timer = RequiredObjectOfType<RevivableTimer>(runtime, "Modules.RebornMe",
                                                                     "no timer bar in the scene; the revive has no time"))
    timer->CallStart(kReviveTimeFraction);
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
      Wallet(runtime).Grant(kVideoCoinReward);
      if (CoinCounter* counter = RequiredObjectOfType<CoinCounter>(runtime, "Modules.RewardVideo",
                                                                   "no coin counter in the scene; the balance shown is old"))
        counter->cointest();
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
