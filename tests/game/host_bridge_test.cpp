// The advert bridge in headless runs of the real level scene: the host records the game's requests as
// trace "host" lines and answers only what the input script's `host` lines send.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/app/game_plugins.hpp"
#include "game/bridges/android_tool.hpp"
#include "game/state/modules.hpp"
#include "platform/app/app_session.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/host/recording_host.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream stream(file);
  for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(HostScript, TheScriptsHostLinesAreTheOnlyAnswersAndBadOnesGrantNothing) {
  // A first tap asks for an interstitial; a video is requested at frame 90; the script then sends a
  // success, three bad messages and a second success: two rewards, three logged errors.
  Modules::RestoreStartValues();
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
  options.trace = dir.path() / "trace.jsonl";
  options.scene = "scenes/level.json";
  AppSession session(options, MakeGamePlugins({}));
  session.runtime().log().SetEchoToStderr(false);
  ASSERT_NE(dynamic_cast<RecordingHost*>(&session.host()), nullptr) << "headless runs only record";
  int rewards = 0;
  session.hooks().Add(FramePhase::Input, [&](double) {
    if (session.runtime().time().frameCount() == 90)
      AndroidTool::single(session.runtime()).CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&] { ++rewards; }));
  });
  EXPECT_EQ(session.Run(), "quit");
  EXPECT_EQ(rewards, 2);
  Modules::RestoreStartValues();

  std::vector<std::pair<int, std::string>> hostCalls;
  std::vector<std::string> errors;
  for (const nlohmann::json& line : ReadTrace(options.trace.value())) {
    if (line["kind"] == "host") hostCalls.emplace_back(line["frame"], line["method"].get<std::string>() + line["args"].dump());
    if (line["kind"] == "log" && line.value("level", "") == "error") errors.push_back(line["text"]);
  }
  const std::vector<std::pair<int, std::string>> expected{{60, "ChaPing[]"}, {90, "GameVideo1[\"1\"]"}};
  EXPECT_EQ(hostCalls, expected);
  const std::vector<std::string> expectedErrors{
      "AndroidObj: AndroidTool.AdSuccessCallBack: \"abc\" is no advert kind number; no reward",
      "AndroidObj: AndroidTool.AdSuccessCallBack: no advert kind 7; no reward",
      "AndroidObj: AndroidTool.AdSuccessCallBack: \"\" is no advert kind number; no reward"};
  EXPECT_EQ(errors, expectedErrors);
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

}  // namespace
}  // namespace orchard
