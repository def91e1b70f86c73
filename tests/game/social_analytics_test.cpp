// The social and analytics events of scripted plays on the real level scene, as the event log in the data
// directory keeps them.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "game/app/short_notice.hpp"
#include "game/bridges/facebook_controller.hpp"
#include "platform/analytics/event_log.hpp"
#include "platform/analytics/event_record.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/round_fixture.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

class SocialAnalyticsScenario : public RoundScene {
 protected:
  // "kind name" of every line of events.jsonl, in order; each line must read as an event.
  std::vector<std::string> Logged() {
    std::vector<std::string> events;
    std::ifstream file(DataDir() / kEventLogFile);
    for (std::string line; std::getline(file, line);) {
      const EventRecord event = EventFromJson(nlohmann::json::parse(line));
      events.push_back(event.kind + " " + event.name + (event.status ? " " + *event.status : "") + " level " +
                       std::to_string(event.level.value_or(-1)));
    }
    return events;
  }
};

TEST_F(SocialAnalyticsScenario, ALostRoundThenAClearedLevelLogTheirEventsInOrder) {
  // A round starts and every knife misses until the game over, answered "不用了"; the next round's level
  // bar is made full and three more cuts land on it: the level's events go out once for the one clear.
  Start();
  StartPlayWithoutRing();
  // One knife in the air at a time (a flight lasts 1.5 s) and no tap once the panel is up: two misses
  // landing after the last life, or a throw behind the panel, are faults of their own (one game over).
  ASSERT_TRUE(RunUntil([&] {
    if (Ui("GameOver").activeSelf()) return true;
    if (!knife().cantPlay && runtime().time().frameCount() % 120 == 0) Tap();
    return false;
  }, 60 * 60));
  Click("GameOver/NoThanks");
  Click("InterPopup/Close");
  StartPlayWithoutRing();
  gm().SliderValue = 1.05f;
  Frames(120);
  for (int cut = 0; cut < 3; ++cut) gm().SliderSet(1);
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "progression game start level 1", "app game_start level 1", "app game_end level 1",
                          "app game_end_endless level 1", "progression game complete level 1",
                          "progression game start level 1", "app game_start level 1", "app game_end level 1",
                          "app game_end_levels level 1"}));
}

TEST_F(SocialAnalyticsScenario, AReloadedSceneKeepsTheFirstControllerAndSendsNothingTwice) {
  // The level scene is loaded again in the same process: the controller from the first load stays the one.
  Start();
  Frames(2);
  GameObject* first = Modules::FBController.get();
  ASSERT_NE(first, nullptr);
  runtime().LoadSceneNow("scenes/level.json");
  Frames(2);
  EXPECT_EQ(Modules::FBController.get(), first);
  EXPECT_EQ(runtime().scene().FindObjectsOfType<FacebookController>().size(), 1u);
  Tap();
  EXPECT_EQ(Logged(), (std::vector<std::string>{"progression game start level 1", "app game_start level 1"}));
}

TEST_F(SocialAnalyticsScenario, AShareShowsACopiedNoticeForTwoSecondsAndPlayGoesOn) {
  // The share button's link share, then an invitation from the controller, on the desktop's local network.
  Start();
  Frames(2);
  Modules::ClickShareFB(runtime());
  Frame();
  Text* notice = Ui(kCopiedNoticeName).GetComponent<Text>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text, "copied the link to the clipboard");
  EXPECT_FALSE(notice->raycastTarget);
  runtime().SendMessage(*Modules::FBController.get(), "InviteFriends");
  Frame();
  EXPECT_EQ(Ui(kCopiedNoticeName).GetComponent<Text>()->text, "copied the invitation to the clipboard");
  Frames(2 * 60 + 2);
  EXPECT_EQ(Find("CamShake/Main Camera/Canvas").transform().Find(kCopiedNoticeName), nullptr);
  Tap();
  EXPECT_EQ(knife().Playable, 1) << "the notice takes no tap";
}

TEST(EventCollectorOption, IsTakenInBothFormsAndANonHttpAddressStopsTheRun) {
  auto options = std::make_shared<GameOptions>();
  const AppOptions app = ParseCommandLine(
      {"--headless", "--event-collector", "https://events.example/in", "--frames", "1"}, GameCommandLine(options));
  EXPECT_TRUE(app.headless);
  EXPECT_EQ(app.frames, 1);
  EXPECT_EQ(options->eventCollector, "https://events.example/in");
  auto equals = std::make_shared<GameOptions>();
  ParseCommandLine({"--event-collector=http://127.0.0.1:9/events"}, GameCommandLine(equals));
  EXPECT_EQ(equals->eventCollector, "http://127.0.0.1:9/events");

  AppOptions run;
  run.headless = true;
  run.frames = 1;
  const testing::ScratchDirectory dataDir("orchard-event-collector-option");
  run.dataDir = dataDir.path();
  GameOptions bad;
  bad.eventCollector = "file:///etc/passwd";
  EXPECT_THROW(AppSession(run, MakeGamePlugins(bad)), UsageError);
}

TEST_F(SocialAnalyticsScenario, NoThanksAfterALostRoundCompletesWithTheSavedLevelNotAFail) {
  // A round on level 5 is lost and the player declines the revive.
  PrepareStore([](SettingsStore& earlier) {
    earlier.SetInt(keys::kFirst, 1);
    earlier.SetInt(keys::kLevCount, 5);
  });
  Start();
  StartPlayWithoutRing();
  ASSERT_TRUE(RunUntil([&] {
    if (Open("GameOver")) return true;
    if (!knife().clicked && !knife().cantPlay && !gm().gameOverPending) Tap();
    return false;
  }, 60 * 30));
  Click("GameOver/NoThanks");
  std::vector<std::string> progressions;
  for (const std::string& event : Logged())
    if (event.rfind("progression", 0) == 0) progressions.push_back(event);
  EXPECT_EQ(progressions, (std::vector<std::string>{"progression game start level 5", "progression game complete level 5"}));
  std::ifstream file(DataDir() / kEventLogFile);
  std::string line, last;
  while (std::getline(file, line))
    if (line.find("\"complete\"") != std::string::npos) last = line;
  EXPECT_EQ(EventFromJson(nlohmann::json::parse(last)).score, 5);
}

}  // namespace
}  // namespace orchard
