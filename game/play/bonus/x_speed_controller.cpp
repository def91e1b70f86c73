/*
 * Runs the bonus as a countdown. CallStart sets the clock, the factor and startRun together;
 * Update spends the clock and puts all three back at zero.
 */
#include "game/play/bonus/x_speed_controller.hpp"

#include "game/bridges/android_tool.hpp"
#include "game/bridges/bridges.hpp"
#include "game/state/modules.hpp"
#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/ui_image.hpp"

namespace orchard {

namespace {

constexpr int32_t kBonusFactor = 3;

}  // namespace

void XSpeedController::VisitFields(FieldVisitor& v) {
  v.field("timeShow", timeShow);
  v.field("process", process);
  v.field("myAni", myAni);
  v.field("runProcess", runProcess, FieldFlag::NoFile);
  v.field("startRun", startRun, FieldFlag::NoFile);
}

void XSpeedController::CallWatchAd() {
  // A bonus still running blocks the request, so a video cannot be spent on it.
  if (runProcess > 0) return;
  Modules::typeReward = kRewardSpeedBonus;
  runtime().log().Info("此处可能有广告");
  Runtime& run = runtime();
  // Captures the runtime, not this component, so the callback stays valid if the bar is destroyed
  // before the video ends.
  const AdCallBack bonus([&run] { Modules::GrantVideoReward(run, kRewardSpeedBonus); });
  AndroidTool::single(run).CallAdEvent(AndroidToolEnum::VideoClick, bonus);
}

void XSpeedController::CallStart() {
  runProcess = timeShow;
  if (UiImage* bar = process.get()) bar->SetFillAmount(1);
  Modules::xSpeed = kBonusFactor;
  startRun = true;
  PlayBar("Bar3XProcessShow");
}

void XSpeedController::Update() {
  if (!startRun) return;
  if (const Animator* menu = myAni.get(); menu && menu->IsInState("ManiMenuIntro")) return;
  runProcess -= runtime().time().deltaTime();
  if (runProcess <= 0) {
    runProcess = 0;
    Modules::xSpeed = 1;
    startRun = false;
    PlayBar("Bar3XProcessHide");
  }
  // With timeShow 120 and 30 seconds left the bar shows 0.25; a timeShow of 0 gives an empty bar
  // instead of a division by zero.
  if (UiImage* bar = process.get()) bar->SetFillAmount(timeShow > 0 ? runProcess / timeShow : 0);
}

void XSpeedController::PlayBar(const char* state) {
  if (Animator* animator = GetComponent<Animator>()) animator->Play(state, 0, 0);
}

}  // namespace orchard
