#pragma once
// The host of a window run on a desktop, where no advert network or service page exists: each request
// shows a stand-in of its own (stand_in_view.hpp) and every call is traced as a "host" line.
//  - an interstitial ("ChaPing", "BtnChaPing", "TimerAD") covers the screen for kAdvertSeconds;
//  - a banner ("ShowBanner") is a strip along the bottom for kAdvertSeconds; it covers nothing;
//  - a rewarded video ("GameVideo1" with the kind's number) counts down kVideoSeconds with a close
//    button; watched to the end it closes and sends "AdSuccessCallBack" with that number to
//    "AndroidObj" (delivered the next frame); closed early it sends nothing;
//  - customer service, more games and privacy open a small panel with a close button; exit
//    ("GameToAndroidExit") asks, and its quit button quits the application;
//  - "DeleteAllAD" closes a shown advert (a video so closed sends nothing); "Version" shows nothing and
//    sends no channel.
// While an advert or panel shows, a new request is logged and dropped (the covering backdrop keeps the
// player from asking twice); a banner gives way to anything.
//
// Time: the stand-in counts the frames' real steps (Tick) on the game clock's tick grid, not game
// time, which stops while it covers the game.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/time.hpp"
#include "platform/host/desktop/stand_in_view.hpp"
#include "platform/host/host_activity.hpp"

namespace orchard {

class Runtime;

class DesktopHost final : public HostActivity {
 public:
  static constexpr double kAdvertSeconds = 1.5;
  static constexpr double kVideoSeconds = 5;

  enum class Showing { Nothing, Advert, Banner, Video, Panel, ExitPanel };

  // Needs the UI component types and DesktopHostButtons registered in `runtime`.
  explicit DesktopHost(Runtime& runtime);
  ~DesktopHost() override;

  void Call(std::string_view method, const std::vector<std::string>& args) override;
  bool IsCoveringGame() const override;

  // Once a frame, after the UI's clicks: counts the shown stand-in down by `frameSeconds`, closes an
  // advert whose time is up and finishes a video (its success message).
  void Tick(double frameSeconds);

  // The close button: closes what is shown; a video closed before its end sends nothing.
  void Close();
  // The exit panel's quit button: quits the application.
  void ConfirmExit();

  Showing showing() const { return showing_; }
  // Seconds until the shown advert closes or the shown video ends; 0 for the rest.
  double secondsLeft() const { return Time::SecondsFromTicks(ticksLeft_); }
  // The stand-in's objects (absent when nothing is shown).
  const StandInView* view() const { return view_.get(); }

 private:
  void show(Showing what, const StandInLook& look, double seconds);
  void closeShown();
  int wholeSecondsLeft() const;

  Runtime& runtime_;
  Showing showing_ = Showing::Nothing;
  Ticks ticksLeft_ = 0;  // exact, so 300 frames of 1/60 s make the 5 s of a video
  std::string videoKind_;
  std::unique_ptr<StandInView> view_;
};

}  // namespace orchard
