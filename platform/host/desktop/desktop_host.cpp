#include "platform/host/desktop/desktop_host.hpp"

#include <algorithm>

#include "platform/trace/trace_events.hpp"
#include "platform/core/runtime.hpp"
#include "platform/host/host_methods.hpp"

namespace orchard {
namespace {

namespace hm = host_methods;

StandInLook Covering(std::string title, std::string body) {
  StandInLook look;
  look.title = std::move(title);
  look.body = std::move(body);
  return look;
}

// The panel of a service page, or nothing for a method that opens none.
std::optional<StandInLook> ServicePanel(std::string_view method) {
  if (method == hm::kCustomerService) return Covering("联系客服", "桌面版没有客服页面。\n请在手机上联系我们。");
  if (method == hm::kMoreGames) return Covering("更多精彩", "桌面版没有更多游戏页面。");
  if (method == hm::kPrivacy) return Covering("隐私协议", "桌面版不收集任何个人信息。");
  return std::nullopt;
}

bool IsInterstitial(std::string_view method) {
  return method == hm::kInterstitial || method == hm::kButtonInterstitial || method == hm::kTimedAdvert;
}

}  // namespace

DesktopHost::DesktopHost(Runtime& runtime) : runtime_(runtime) {}

DesktopHost::~DesktopHost() = default;

// A banner does not count as covering, so Call lets the next request through and show replaces the
// banner.
bool DesktopHost::IsCoveringGame() const { return showing_ != Showing::Nothing && showing_ != Showing::Banner; }

void DesktopHost::Call(std::string_view method, const std::vector<std::string>& args) {
  // Traced before any check, so dropped and unknown calls appear in the trace too.
  TraceHostCall(runtime_.trace(), method, args);
  // Handled before the covering test, which would otherwise drop the request because of the very
  // advert it should close. Service and exit panels stay open.
  if (method == hm::kDeleteAllAdverts) {
    if (showing_ == Showing::Advert || showing_ == Showing::Banner || showing_ == Showing::Video) closeShown();
    return;
  }
  if (method == hm::kVersion) return;

  const bool known = method == hm::kRewardedVideo || method == hm::kBanner || method == hm::kExit ||
                     IsInterstitial(method) || ServicePanel(method);
  if (!known) {
    runtime_.log().Error("desktop host: no host method \"" + std::string(method) + "\"; nothing shown");
    return;
  }
  if (IsCoveringGame()) {
    runtime_.log().Info("desktop host: " + std::string(method) + " dropped: a stand-in is already shown");
    return;
  }

  if (method == hm::kRewardedVideo) {
    StandInLook look = Covering("视频广告", "替身视频：看完即可获得奖励。\n提前关闭没有奖励。");
    look.countdown = true;
    show(Showing::Video, look, kVideoSeconds);
    // Set after show, because show runs closeShown, which clears videoKind_.
    videoKind_ = args.empty() ? "" : args.front();
  } else if (method == hm::kBanner) {
    StandInLook look;
    look.shape = StandInLook::Shape::Banner;
    look.title = "横幅广告（替身）";
    show(Showing::Banner, look, kAdvertSeconds);
  } else if (method == hm::kExit) {
    StandInLook look = Covering("退出游戏？", "退出广告（替身）");
    look.exitChoice = true;
    // Zero seconds means no countdown: Tick leaves panels open until something closes them.
    show(Showing::ExitPanel, look, 0);
  } else if (IsInterstitial(method)) {
    show(Showing::Advert, Covering("广告", "插屏广告（替身）"), kAdvertSeconds);
  } else {
    // Only methods that passed `known` through ServicePanel get this far, so the optional holds a
    // value.
    show(Showing::Panel, *ServicePanel(method), 0);
  }
}

void DesktopHost::show(Showing what, const StandInLook& look, double seconds) {
  // Built first: a view that cannot be built leaves the host showing what it showed, and the caller's
  // steps after its request still run.
  std::unique_ptr<StandInView> view;
  try {
    view = std::make_unique<StandInView>(runtime_, *this, look);
  } catch (const std::exception& e) {
    runtime_.log().Error(std::string("desktop host: the stand-in could not be built: ") + e.what());
    return;
  }
  // Has to come before the assignments below, since it resets the same members.
  closeShown();
  view_ = std::move(view);
  showing_ = what;
  ticksLeft_ = Time::TicksFromSeconds(seconds);
  view_->ShowSecondsLeft(wholeSecondsLeft());
}

void DesktopHost::Tick(double frameSeconds) {
  if (!view_) return;
  view_->FollowCamera();
  if (showing_ != Showing::Advert && showing_ != Showing::Banner && showing_ != Showing::Video) return;
  // Clamped at zero, so a long last frame cannot leave a negative remainder.
  ticksLeft_ = std::max<Ticks>(0, ticksLeft_ - Time::TicksFromSeconds(frameSeconds));
  view_->ShowSecondsLeft(wholeSecondsLeft());
  if (ticksLeft_ > 0) return;
  if (showing_ == Showing::Video) {
    // Posted now, delivered at the next frame's host-message point: the frame after the video ended.
    runtime_.PostHostMessage(kHostObjectName, std::string(hm::kAdSuccessMessage), videoKind_);
    runtime_.log().Info("desktop host: video watched to the end");
  }
  closeShown();
}

void DesktopHost::Close() {
  // Logged first, because closeShown resets showing_.
  if (showing_ == Showing::Video) runtime_.log().Info("desktop host: video closed early; no reward");
  closeShown();
}

void DesktopHost::ConfirmExit() {
  closeShown();
  runtime_.Quit();
}

int DesktopHost::wholeSecondsLeft() const {
  // Rounds up, so 1.5 s left shows as 2, exactly 1 s shows as 1, and 0 appears only when no ticks
  // remain.
  return static_cast<int>((ticksLeft_ + Time::ticksPerSecond - 1) / Time::ticksPerSecond);
}

void DesktopHost::closeShown() {
  view_.reset();
  showing_ = Showing::Nothing;
  ticksLeft_ = 0;
  videoKind_.clear();
}

}  // namespace orchard
