// The desktop host driven through its interface in a headless run of the demo scene (whose "AndroidObj"
// logs each "AdSuccessCallBack <text>" it gets and each application pause and resume), frame by frame.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/app_loop.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/click_dispatcher.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/host/desktop/desktop_host.hpp"
#include "platform/host/desktop/desktop_host_plugin.hpp"
#include "platform/host/host_methods.hpp"
#include "platform/shell/presentation.hpp"

namespace orchard {
namespace {

namespace hm = host_methods;
using Showing = DesktopHost::Showing;

class Journal : public TraceSink {
 public:
  void Write(const TraceEvent& event) override { events.push_back(event); }
  // Frames of the log lines that read exactly `text`.
  std::vector<int> FramesOf(const std::string& text) const {
    std::vector<int> frames;
    for (const TraceEvent& event : events)
      if (event.kind == "log" && event.fields.value("text", "") == text) frames.push_back(event.frame);
    return frames;
  }
  std::vector<std::string> HostMethods() const {
    std::vector<std::string> methods;
    for (const TraceEvent& event : events)
      if (event.kind == "host") methods.push_back(event.fields["method"]);
    return methods;
  }
  std::vector<TraceEvent> events;
};

class DesktopHostRun : public ::testing::Test {
 protected:
  DesktopHostRun() {
    AppOptions options;
    options.headless = true;
    options.seed = 3;
    options.dataDir = data_.path();
    options.scene = "scenes/demo.json";
    AppPlugins plugins;
    AddPresentation(plugins);
    plugins.makeHost = MakeDesktopHost;
    session_ = std::make_unique<AppSession>(options, std::move(plugins));
    runtime().trace().SetSink(&journal);
    runtime().log().SetEchoToStderr(false);
    runtime().LoadSceneNow("scenes/demo.json");
    loop_ = std::make_unique<AppLoop>(runtime(), session_->input(), clock_, session_->hooks());
    loop_->SetHost(&session_->host());
    Frame();
  }
  ~DesktopHostRun() override {
    loop_.reset();
    session_.reset();
  }

  Runtime& runtime() { return session_->runtime(); }
  DesktopHost& host() { return dynamic_cast<DesktopHost&>(session_->host()); }
  void Frame() { loop_->RunFrame(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  int frame() { return runtime().time().frameCount(); }
  void Click(const std::string& path) { runtime().services().get<ClickDispatcher>()->Click(path); }

  Journal journal;

 private:
  testing::TemporaryDirectory data_;
  FixedFrameClock clock_{1.0 / 60};
  std::unique_ptr<AppSession> session_;
  std::unique_ptr<AppLoop> loop_;
};

TEST_F(DesktopHostRun, AVideoWatchedToTheEndSendsItsKindTheNextFrame) {
  // A rewarded video of kind 1 counts 5 s down on its stand-in, closes, and its success arrives one frame later.
  host().Call(hm::kRewardedVideo, {"1"});
  ASSERT_EQ(host().showing(), Showing::Video);
  EXPECT_TRUE(host().IsCoveringGame());
  ASSERT_NE(host().view(), nullptr);
  EXPECT_EQ(host().view()->countdownText(), "5");
  EXPECT_NE(runtime().scene().Find("DesktopHostStandIn/Panel/Close"), nullptr);
  EXPECT_EQ(journal.HostMethods(), std::vector<std::string>{"GameVideo1"});

  Frames(60);
  EXPECT_EQ(host().view()->countdownText(), "4");
  EXPECT_NEAR(host().secondsLeft(), 4, 1e-6);
  Frames(4 * 60 - 1);
  EXPECT_EQ(host().showing(), Showing::Video) << "one frame short of 5 s";
  EXPECT_TRUE(journal.FramesOf("AdSuccessCallBack 1").empty());
  Frame();
  EXPECT_EQ(host().showing(), Showing::Nothing);
  const int endedAt = frame();
  EXPECT_TRUE(journal.FramesOf("AdSuccessCallBack 1").empty()) << "not in the frame the video ended";
  Frames(2);
  EXPECT_EQ(journal.FramesOf("AdSuccessCallBack 1"), std::vector<int>{endedAt + 1});
  EXPECT_EQ(runtime().scene().Find("DesktopHostStandIn"), nullptr) << "the stand-in is gone";
}

TEST_F(DesktopHostRun, AVideoClosedEarlyOrDeletedSendsNothing) {
  // The close button at 4.9 s, and a second video removed by DeleteAllAD: neither ever answers.
  host().Call(hm::kRewardedVideo, {"1"});
  Frames(294);
  Click("DesktopHostStandIn/Panel/Close");
  EXPECT_EQ(host().showing(), Showing::Nothing);
  host().Call(hm::kRewardedVideo, {"1"});
  Frames(60);
  host().Call(hm::kDeleteAllAdverts, {});
  EXPECT_EQ(host().showing(), Showing::Nothing);
  Frames(10 * 60);
  for (const TraceEvent& event : journal.events)
    EXPECT_EQ(event.fields.value("text", "").find("AdSuccessCallBack"), std::string::npos) << event.fields.dump();
}

TEST_F(DesktopHostRun, EachRequestShowsItsStandInForAsLongAsItShould) {
  // Adverts close by themselves; service panels stay until closed; only the banner leaves the game uncovered.
  const struct {
    std::string_view method;
    Showing showing;
    bool covers;
    int framesShown;  // 0: until closed
  } cases[] = {
      {hm::kInterstitial, Showing::Advert, true, 90},     {hm::kButtonInterstitial, Showing::Advert, true, 90},
      {hm::kTimedAdvert, Showing::Advert, true, 90},      {hm::kBanner, Showing::Banner, false, 90},
      {hm::kCustomerService, Showing::Panel, true, 0},    {hm::kMoreGames, Showing::Panel, true, 0},
      {hm::kPrivacy, Showing::Panel, true, 0},            {hm::kExit, Showing::ExitPanel, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method));
    host().Call(c.method, {});
    EXPECT_EQ(host().showing(), c.showing);
    EXPECT_EQ(host().IsCoveringGame(), c.covers);
    if (c.framesShown) {
      Frames(c.framesShown - 1);
      EXPECT_EQ(host().showing(), c.showing);
      Frame();
    } else {
      Frames(20 * 60);
      EXPECT_EQ(host().showing(), c.showing);
      Click("DesktopHostStandIn/Panel/Close");
    }
    EXPECT_EQ(host().showing(), Showing::Nothing);
    Frame();
  }
  EXPECT_FALSE(runtime().quitRequested()) << "closing the exit panel does not quit";
}

TEST_F(DesktopHostRun, ExitsQuitButtonQuitsTheApplication) {
  // The exit question's quit button ends the run after this frame.
  host().Call(hm::kExit, {});
  Frame();
  Click("DesktopHostStandIn/Panel/Quit");
  EXPECT_TRUE(runtime().quitRequested());
}

TEST_F(DesktopHostRun, ACoveringStandInPausesTheApplicationUntilItCloses) {
  // An interstitial pauses the game from the next frame to the frame after it closed; a banner never does.
  host().Call(hm::kInterstitial, {});
  const int shownAt = frame();
  Frames(100);
  EXPECT_EQ(journal.FramesOf("application paused"), std::vector<int>{shownAt + 1});
  EXPECT_EQ(journal.FramesOf("application resumed"), std::vector<int>{shownAt + 91});
  host().Call(hm::kBanner, {});
  Frames(100);
  EXPECT_EQ(journal.FramesOf("application paused").size(), 1u);
}

TEST_F(DesktopHostRun, ARequestWhileAStandInCoversIsDroppedAndABannerGivesWay) {
  // A video's stand-in holds against an interstitial; a banner is replaced by an interstitial.
  host().Call(hm::kRewardedVideo, {"1"});
  host().Call(hm::kInterstitial, {});
  EXPECT_EQ(host().showing(), Showing::Video);
  EXPECT_EQ(journal.FramesOf("desktop host: ChaPing dropped: a stand-in is already shown").size(), 1u);
  Click("DesktopHostStandIn/Panel/Close");
  host().Call(hm::kBanner, {});
  host().Call(hm::kInterstitial, {});
  EXPECT_EQ(host().showing(), Showing::Advert);
  host().Call("NoSuchMethod", {});
  EXPECT_EQ(host().showing(), Showing::Advert);
  EXPECT_EQ(journal.FramesOf("desktop host: no host method \"NoSuchMethod\"; nothing shown").size(), 1u);
}

TEST_F(DesktopHostRun, TheStandInSurvivesASceneChange) {
  // A scene load while the video plays keeps its stand-in and its countdown.
  host().Call(hm::kRewardedVideo, {"1"});
  Frames(30);
  runtime().ReloadScene();
  Frames(5 * 60);
  EXPECT_EQ(host().showing(), Showing::Nothing);
  Frames(2);
  EXPECT_EQ(journal.FramesOf("AdSuccessCallBack 1").size(), 1u);
}

TEST(DesktopHostSession, AWholeRunPausesWhileTheStandInCovers) {
  // AppSession::Run with the desktop host: an interstitial asked for in frame 30's input phase counts
  // down from that frame's tick on (90 frames: 30 to 119); the game is paused from frame 31 to 119.
  testing::TemporaryDirectory dir;
  AppOptions options;
  options.headless = true;
  options.frames = 150;
  options.dataDir = dir.path();
  options.scene = "scenes/demo.json";
  AppPlugins plugins;
  AddPresentation(plugins);
  plugins.makeHost = MakeDesktopHost;
  Journal journal;
  AppSession session(options, std::move(plugins));
  session.runtime().trace().SetSink(&journal);
  session.runtime().log().SetEchoToStderr(false);
  session.hooks().Add(FramePhase::Input, [&session](double) {
    if (session.runtime().time().frameCount() == 30) session.host().Call(hm::kInterstitial, {});
  });
  EXPECT_EQ(session.Run(), "frames");
  EXPECT_EQ(journal.FramesOf("application paused"), std::vector<int>{31});
  EXPECT_EQ(journal.FramesOf("application resumed"), std::vector<int>{120});
}

TEST(DesktopHost, AStandInThatCannotBeBuiltIsLoggedAndTheRequestStillReturns) {
  // A runtime without the UI component types: the request shows nothing and throws nothing.
  Journal journal;
  Runtime bare;
  bare.log().SetEchoToStderr(false);
  bare.trace().SetSink(&journal);
  DesktopHost host(bare);
  EXPECT_NO_THROW(host.Call(hm::kInterstitial, {}));
  EXPECT_EQ(host.showing(), Showing::Nothing);
  EXPECT_FALSE(host.IsCoveringGame());
  ASSERT_EQ(journal.HostMethods(), std::vector<std::string>{"ChaPing"});
  bool logged = false;
  for (const TraceEvent& event : journal.events)
    logged |= event.fields.value("text", "").starts_with("desktop host: the stand-in could not be built: ");
  EXPECT_TRUE(logged);
  EXPECT_EQ(bare.scene().Find(StandInView::kRootName), nullptr) << "no half-built stand-in is left";
}

}  // namespace
}  // namespace orchard
