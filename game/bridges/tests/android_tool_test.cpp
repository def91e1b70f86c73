// The advert bridge on a bare runtime with a recording host and a real settings store: the requests, the
// host's messages (delivered the way the host sends them, between frames) and the reward registration.

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/bridges/android_tool.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/tests/test_files.hpp"
#include "platform/host/recording_host.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

using ::testing::ElementsAre;

class Journal : public TraceSink {
 public:
  void Write(const TraceEvent& event) override {
    if (event.kind == "log") lines.push_back(event.fields.value("text", ""));
  }
  std::vector<std::string> lines;
};

class AndroidToolTest : public ::testing::Test {
 protected:
  AndroidToolTest() {
    runtime.trace().SetSink(&journal);
    runtime.log().SetEchoToStderr(false);
    runtime.registry().add<AndroidTool>("AndroidTool");
    runtime.services().add<HostActivity>(&host);
    runtime.services().add(&store);
  }

  AndroidTool& bridge() { return AndroidTool::single(runtime); }
  // The host's message as it arrives: queued, then delivered in the next frame.
  void HostSays(const std::string& text) {
    runtime.PostHostMessage(kHostObjectName, "AdSuccessCallBack", text);
    runtime.RunFrame(1.0 / 60);
  }
  // A callback that counts its runs into `count`.
  static AdCallBack Counting(int& count) {
    return AdCallBack([&count] { ++count; });
  }

  testing::TemporaryDirectory data;
  Journal journal;
  Runtime runtime;
  RecordingHost host{runtime.trace()};
  SettingsStore store{data.path(), SettingsStoreOptions{[](const std::string&) {}}};
};

TEST_F(AndroidToolTest, EachRequestLogsItsLineThenCallsItsHostMethod) {
  // Every request in turn: its log line comes first, then exactly one host call with its arguments.
  using Request = void (AndroidTool::*)();
  const struct {
    Request request;
    const char* line;
    const char* method;
  } cases[] = {
      {&AndroidTool::Ad2Func, "插屏广告", "ChaPing"},           {&AndroidTool::Ad3Func, "按钮插屏广告", "BtnChaPing"},
      {&AndroidTool::KeFu, "联系客服", "KeFu"},                 {&AndroidTool::MoreGame, "更多精彩", "MoreGame"},
      {&AndroidTool::ExitCallBack, "退出广告", "GameToAndroidExit"}, {&AndroidTool::TimerAD, "计时广告", "TimerAD"},
      {&AndroidTool::DeleteAllAD, "删除广告", "DeleteAllAD"},   {&AndroidTool::AdBanner, "Banner广告", "ShowBanner"},
      {&AndroidTool::IniVersion, "选择版本", "Version"},        {&AndroidTool::ShowYs, "显示隐私协议", "showPrivacy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    journal.lines.clear();
    const size_t before = host.calls().size();
    (bridge().*c.request)();
    EXPECT_THAT(journal.lines, ElementsAre(c.line));
    ASSERT_EQ(host.calls().size(), before + 1);
    EXPECT_EQ(host.calls().back(), (HostCall{c.method, {}}));
  }
  journal.lines.clear();
  bridge().Ad1Func(AndroidToolEnum::VideoClick);
  EXPECT_THAT(journal.lines, ElementsAre("视频广告VideoClick"));
  EXPECT_EQ(host.calls().back(), (HostCall{"GameVideo1", {"1"}}));
}

TEST_F(AndroidToolTest, TheBridgeIsOneObjectNamedAndroidObjThatSurvivesAndIsRemadeWhenDestroyed) {
  // Two uses give one bridge on one object; after its object is destroyed the next use starts afresh.
  AndroidTool& first = bridge();
  EXPECT_EQ(&bridge(), &first);
  EXPECT_EQ(first.gameObject().name, "AndroidObj");
  EXPECT_TRUE(first.gameObject().survivesSceneChange());
  EXPECT_EQ(runtime.scene().FindObjectsOfType<AndroidTool>().size(), 1u);
  EXPECT_EQ(first.jo, &host);
  ASSERT_EQ(first.actions.size(), 2u);
  EXPECT_TRUE(first.actions.at(0).empty());
  EXPECT_TRUE(first.actions.at(1).empty());

  int rewards = 0;
  first.CallAdEvent(AndroidToolEnum::VideoClick, Counting(rewards));
  runtime.scene().Destroy(first.gameObject());
  runtime.RunFrame(1.0 / 60);
  AndroidTool& fresh = bridge();
  EXPECT_TRUE(fresh.actions.at(1).empty()) << "a fresh bridge has empty entries";
  HostSays("1");
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(runtime.scene().FindObjectsOfType<AndroidTool>().size(), 1u);
}

TEST_F(AndroidToolTest, BadHostMessagesAreLoggedAndGrantNothing) {
  // A registered video callback stays untouched by each bad message; each says what was wrong.
  int rewards = 0;
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, Counting(rewards));
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"abc", "AndroidObj: AndroidTool.AdSuccessCallBack: \"abc\" is no advert kind number; no reward"},
      {"", "AndroidObj: AndroidTool.AdSuccessCallBack: \"\" is no advert kind number; no reward"},
      {"1.5", "AndroidObj: AndroidTool.AdSuccessCallBack: \"1.5\" is no advert kind number; no reward"},
      {"99999999999", "AndroidObj: AndroidTool.AdSuccessCallBack: \"99999999999\" is no advert kind number; no reward"},
      {"7", "AndroidObj: AndroidTool.AdSuccessCallBack: no advert kind 7; no reward"},
      {"-1", "AndroidObj: AndroidTool.AdSuccessCallBack: no advert kind -1; no reward"},
      {"0", "AndroidObj: AndroidTool.AdSuccessCallBack: 此委托没有数据None"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    journal.lines.clear();
    HostSays(c.text);
    EXPECT_THAT(journal.lines, ElementsAre(c.error));
    EXPECT_EQ(rewards, 0);
  }
  ASSERT_EQ(bridge().actions.size(), 2u) << "no entry was added";
  HostSays(" 1 ");
  EXPECT_EQ(rewards, 1) << "the callback is still registered, and white space around the kind is fine";
}

TEST_F(AndroidToolTest, ASuccessBeforeAnyRequestGrantsNothing) {
  // Kind 1 with no video ever requested: the error names VideoClick.
  bridge();
  HostSays("1");
  EXPECT_THAT(journal.lines, ElementsAre("AndroidObj: AndroidTool.AdSuccessCallBack: 此委托没有数据VideoClick"));
}

TEST_F(AndroidToolTest, TheLatestRequestOfAKindHoldsItsEntryAndEachCallbackCarriesItsOwnReward) {
  // A coin video, then a revive video: one success revives only; each success after that runs the
  // revive again; a new coin request takes the entry back and pays coins, never the revive.
  int coins = 0;
  int revives = 0;
  const AdCallBack coinReward([&] { coins += 1000; });
  const AdCallBack reviveReward([&] { ++revives; });
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, coinReward);
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, reviveReward);
  HostSays("1");
  EXPECT_EQ(coins, 0);
  EXPECT_EQ(revives, 1);
  HostSays("1");
  EXPECT_EQ(revives, 2) << "two successes after one request: two rewards";
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, coinReward);
  HostSays("+1");
  EXPECT_EQ(coins, 1000);
  EXPECT_EQ(revives, 2);
  EXPECT_EQ(host.methods(), (std::vector<std::string>{"GameVideo1", "GameVideo1", "GameVideo1"}));
}

TEST_F(AndroidToolTest, RemoveEventTakesOutOnlyTheCallbackGiven) {
  // Removing a callback that is not registered changes nothing; removing the registered one empties the entry.
  int rewards = 0;
  const AdCallBack registered = Counting(rewards);
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, registered);
  bridge().RemoveEvent(AndroidToolEnum::VideoClick, Counting(rewards));
  HostSays("1");
  EXPECT_EQ(rewards, 1);
  bridge().RemoveEvent(AndroidToolEnum::VideoClick, registered);
  journal.lines.clear();
  HostSays("1");
  EXPECT_EQ(rewards, 1);
  EXPECT_THAT(journal.lines, ElementsAre("AndroidObj: AndroidTool.AdSuccessCallBack: 此委托没有数据VideoClick"));
}

TEST_F(AndroidToolTest, ARewardThatRequestsAgainReplacesTheEntryForTheNextSuccess) {
  // The callback re-registers a different one while it runs: this success runs the first only.
  int first = 0;
  int second = 0;
  const AdCallBack next([&] { ++second; });
  bridge().CallAdEvent(AndroidToolEnum::VideoClick, AdCallBack([&] {
                         ++first;
                         bridge().CallAdEvent(AndroidToolEnum::VideoClick, next);
                       }));
  HostSays("1");
  HostSays("1");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(AndroidToolTest, WithNoHostARequestOnlyLogsAndTheCallerGoesOn) {
  // A bridge made while no host activity exists (a build without one).
  runtime.services().remove<HostActivity>();
  bridge().Ad2Func();
  EXPECT_THAT(journal.lines, ElementsAre("插屏广告", "AndroidTool: no host activity; ChaPing not called"));
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(AndroidToolTest, TheChannelShowsServiceButtonsOnlyForVivoAndOppoAndNeverHides) {
  // SetVersion as the host sends it, then UpdateVersion on two hidden buttons (and one already shown).
  const struct {
    const char* channel;
    bool kefu;
    bool moregame;
  } cases[] = {{"Vivo", true, false}, {"Oppo", true, true}, {"vivo", false, false}, {"OPPO", false, false},
               {"", false, false},    {" Vivo", false, false}};
  bridge();  // the host can answer only once the bridge's object exists
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    runtime.PostHostMessage(kHostObjectName, "SetVersion", c.channel);
    runtime.RunFrame(1.0 / 60);
    EXPECT_EQ(store.GetString(keys::kVersionNum, "?"), c.channel);
    EXPECT_EQ(bridge().GetVersion(), c.channel);
    GameObject* kefu = runtime.scene().CreateObject("KeFu");
    GameObject* moregame = runtime.scene().CreateObject("MoreGame");
    kefu->SetActive(false);
    moregame->SetActive(false);
    journal.lines.clear();
    bridge().UpdateVersion(kefu, moregame);
    EXPECT_THAT(journal.lines, ElementsAre("zzz更新版本配置"));
    EXPECT_EQ(kefu->activeSelf(), c.kefu);
    EXPECT_EQ(moregame->activeSelf(), c.moregame);
    GameObject* shown = runtime.scene().CreateObject("Shown");
    bridge().UpdateVersion(shown, shown);
    EXPECT_TRUE(shown->activeSelf());
  }
  EXPECT_TRUE(bridge().actions.at(1).empty());
}

}  // namespace
}  // namespace orchard
