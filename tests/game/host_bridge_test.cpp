// The advert bridge in headless runs of the real level scene: the host records the game's requests as
// trace "host" lines and answers only what the input script's `host` lines send.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/game_plugins.hpp"
#include "game/bridges/android_tool.hpp"
#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/host/desktop/desktop_host.hpp"
#include "platform/host/recording_host.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

// The host calls ("<frame> <method><args as JSON>") and the error lines of a run.
class Journal : public TraceSink {
 public:
  void Write(const TraceEvent& event) override {
    if (event.kind == "host")
      hostCalls.push_back(std::to_string(event.frame) + " " + event.fields["method"].get<std::string>() +
                          event.fields["args"].dump());
    if (event.kind == "log" && event.fields.value("level", "") == "error") errors.push_back(event.fields["text"]);
  }
  std::vector<std::string> hostCalls;
  std::vector<std::string> errors;
};

TEST(HostScript, TheScriptsHostLinesAreTheOnlyAnswersAndBadOnesGrantNothing) {
  // A first tap asks for an interstitial; a video is requested at frame 90; the script then sends a
  // success, three bad messages and a second success: two rewards, three logged errors.
  testing::TemporaryDirectory dir;
  testing::WriteFile(dir.path() / "script.txt",
                     "1 tap\n"
                     "2 host AdSuccessCallBack 1\n"
                     "2.5 host AdSuccessCallBack abc\n"
                     "2.6 host AdSuccessCallBack 7\n"
                     "2.7 host AdSuccessCallBack\n"
                     "3 host AdSuccessCallBack  1 \n"
                     "3.5 quit\n");
  AppOptions options;
  options.headless = true;
  options.seed = 7;
  options.dataDir = dir.path() / "data";
  options.deviceId = "host-script-test";
  options.script = dir.path() / "script.txt";
  options.scene = "scenes/level.json";
  Journal journal;
  AppSession session(options, MakeGamePlugins({}));
  session.runtime().trace().SetSink(&journal);
  session.runtime().log().SetEchoToStderr(false);
  ASSERT_NE(dynamic_cast<RecordingHost*>(&session.host()), nullptr) << "headless runs only record";
  int rewards = 0;
  session.hooks().Add(FramePhase::Input, [&](double) {
    if (session.runtime().time().frameCount() == 90)
      AndroidTool::single(session.runtime()).CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&] { ++rewards; }));
  });
  EXPECT_EQ(session.Run(), "quit");
  EXPECT_EQ(rewards, 2);

  EXPECT_EQ(journal.hostCalls, (std::vector<std::string>{"60 ChaPing[]", "90 GameVideo1[\"1\"]"}));
  const std::vector<std::string> expectedErrors{
      "AndroidObj: AndroidTool.AdSuccessCallBack: \"abc\" is no advert kind number; no reward",
      "AndroidObj: AndroidTool.AdSuccessCallBack: no advert kind 7; no reward",
      "AndroidObj: AndroidTool.AdSuccessCallBack: \"\" is no advert kind number; no reward"};
  EXPECT_EQ(journal.errors, expectedErrors);
}

class HostBridgeScenario : public LevelScene {};

TEST_F(HostBridgeScenario, TheBridgeKeepsItsObjectAndItsCallbacksAcrossASceneLoad) {
  // The first tap makes the bridge; the level scene is loaded again; the same bridge still rewards.
  Start();
  Frames(2);
  Tap();
  AndroidTool& bridge = AndroidTool::single(runtime());
  int rewards = 0;
  bridge.CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&] { ++rewards; }));
  runtime().ReloadScene();
  Frames(3);
  EXPECT_EQ(&AndroidTool::single(runtime()), &bridge);
  EXPECT_EQ(runtime().scene().FindObjectsOfType<AndroidTool>().size(), 1u);
  runtime().PostHostMessage("AndroidObj", "AdSuccessCallBack", "1");
  Frame();
  EXPECT_EQ(rewards, 1);
  auto& host = dynamic_cast<RecordingHost&>(*runtime().services().get<HostActivity>());
  EXPECT_EQ(host.methods(), (std::vector<std::string>{"ChaPing", "GameVideo1"}));
}

TEST_F(HostBridgeScenario, TheDesktopHostsInterstitialCoversTheLevelAndKeepsTapsFromTheKnife) {
  // The first tap's interstitial is a desktop stand-in: taps on it throw nothing; once it is gone
  // (1.5 s) the next tap throws.
  Start();
  registerDesktopHostComponents(runtime().registry());
  auto desktop = std::make_unique<DesktopHost>(runtime());
  runtime().services().add<HostActivity>(desktop.get());
  const auto frame = [&] {
    Frame();
    desktop->Tick(kFrameSeconds);
  };
  frame();
  Tap();
  ASSERT_EQ(desktop->showing(), DesktopHost::Showing::Advert);
  ASSERT_EQ(knife().Playable, 1);
  for (int i = 0; i < 30; ++i) frame();
  Tap();
  frame();
  EXPECT_FALSE(knife().clicked) << "a tap on the stand-in is no throw";
  for (int i = 0; i < 90 && desktop->showing() != DesktopHost::Showing::Nothing; ++i) frame();
  ASSERT_EQ(desktop->showing(), DesktopHost::Showing::Nothing) << desktop->secondsLeft();
  frame();
  Tap();
  EXPECT_TRUE(knife().clicked);
  desktop.reset();
}

}  // namespace
}  // namespace orchard
