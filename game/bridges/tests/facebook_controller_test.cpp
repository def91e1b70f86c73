// FacebookController and GAController over the recording SDK fakes: one controller per process, the
// login and profile answers and their error paths, the shares, and the game's bridge calls.

#include <gtest/gtest.h>

#include "game/bridges/bridges.hpp"
#include "game/bridges/facebook_controller.hpp"
#include "game/bridges/ga_controller.hpp"
#include "game/state/modules.hpp"
#include "platform/analytics/recording_analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/social/recording_social.hpp"
#include "platform/store/settings_store.hpp"

#include <filesystem>

namespace orchard {
namespace {

// Keeps the text of each "log" event in arrival order, so that tests can check what was logged as
// well as what was sent. Events of other kinds have no place in the list.
struct LogSink : TraceSink {
  std::vector<std::string> lines;
  void Write(const TraceEvent& event) override {
    if (event.kind == "log") lines.push_back(event.fields["text"].get<std::string>());
  }
};

// Gives each test its own Runtime with recording fakes registered as the SocialSdk and
// AnalyticsSdk services, so a test reads the requests a controller made as plain strings and
// answers them itself.
class FacebookControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_.registry().add<FacebookController>("FacebookController");
    runtime_.registry().add<GAController>("GAController");
    runtime_.services().add<SocialSdk>(&social_);
    runtime_.services().add<AnalyticsSdk>(&analytics_);
    runtime_.trace().SetSink(&log_);
    runtime_.log().SetEchoToStderr(false);
  }
  // The runtime was handed the addresses of the fakes and the sink. Members declared after
  // runtime_ are destroyed before it, so the shutdown has to happen here, while they still exist.
  void TearDown() override { runtime_.Shutdown(); }
  // The tests read social_.calls straight after this returns, without running a frame, so they
  // rely on the controller's set-up happening inside AddComponent.
  FacebookController& Create() {
    return *runtime_.scene().CreateObject("FacebookController")->AddComponent<FacebookController>();
  }
  // A controller set up with the SDK ready and logged in as "u1"; the recorded calls cleared.
  FacebookController& LoggedIn() {
    // These must be set before Create, because the set-up acts on them: a ready SDK skips Init,
    // and a kept login asks for the profile at once.
    social_.initialized = true;
    social_.loggedIn = true;
    social_.userId = "u1";
    FacebookController& controller = Create();
    // Set-up has by now recorded ActivateApp and two GraphGet calls. Dropping them lets a test
    // compare the whole list with its own calls alone.
    social_.calls.clear();
    social_.pending.clear();
    return controller;
  }
  // An answer without error text or fields, carrying only a new image of the given size.
  static SocialResult Picture(int width, int height) {
    return SocialResult{"", {}, std::make_shared<Image>(width, height)};
  }

  Runtime runtime_;
  RecordingSocial social_;
  RecordingAnalytics analytics_;
  LogSink log_;
};

// The first controller claims Modules::FBController, and a later one must find it taken and leave
// without touching the SDK.
TEST_F(FacebookControllerTest, ASecondControllerFromAReloadedSceneRemovesItselfAndSendsNothing) {
  // The SDK starts uninitialised and logged out; the scene is loaded twice.
  FacebookController& first = Create();
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"Init"}));
  social_.CompleteInit();
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"Init", "ActivateApp"})) << "logged out: no profile asked";
  EXPECT_EQ(Modules::FBController.get(), &first.gameObject());

  FacebookController& second = Create();
  EXPECT_TRUE(second.gameObject().markedForDestroy());
  // Still only the first controller's Init and ActivateApp.
  EXPECT_EQ(social_.calls.size(), 2u);
  EXPECT_EQ(Modules::FBController.get(), &first.gameObject());
  // The second object is so far only marked for removal. A frame passes before the events are
  // sent, and two methods giving exactly two calls then shows that a single controller responds.
  runtime_.RunFrame(1.0 / 60);

  LogSocialEvents(runtime_, {"LogGame_endEvent", "LogGame_end_levelsEvent"});
  EXPECT_EQ(social_.CallsStartingWith("LogAppEvent"),
            (std::vector<std::string>{"LogAppEvent game_end", "LogAppEvent game_end_levels"}));
}

TEST_F(FacebookControllerTest, ALoginTheSdkKeptFromAnEarlierRunFetchesTheProfileAtSetUp) {
  social_.initialized = true;
  social_.loggedIn = true;
  social_.userId = "u1";
  Create();
  // The whole list is compared, so this also proves that Init is not called on a ready SDK and
  // that ActivateApp comes before the two profile requests.
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"ActivateApp", "GraphGet /me?fields=first_name",
                                                    "GraphGet /me/picture?type=square&height=128&width=128"}));
  EXPECT_EQ(Modules::myFBId, "u1");
}

// Covers a refused login followed by a successful one on the same controller, so an error must not
// block a later attempt.
TEST_F(FacebookControllerTest, ALoginErrorLogsOnlyItsTextAndFetchesNothing) {
  FacebookController& controller = LoggedIn();
  controller.FBlogin();
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"LogIn user_friends,public_profile,email"}));
  // Emptied so that the comparison after the answer proves the error text is the one and only line
  // logged.
  log_.lines.clear();
  ASSERT_TRUE(social_.Answer("login", SocialResult{"User cancelled the login", {}, {}}));
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"User cancelled the login"}));
  EXPECT_TRUE(social_.CallsStartingWith("GraphGet").empty());

  controller.FBlogin();
  // A default SocialResult has no error text and so counts as a success, which leads to two
  // requests: one for the name and one for the picture.
  ASSERT_TRUE(social_.Answer("login", SocialResult{}));
  EXPECT_EQ(log_.lines.back(), "FB is logged in");
  EXPECT_EQ(social_.CallsStartingWith("GraphGet").size(), 2u);
}

TEST_F(FacebookControllerTest, ProfileAnswersFillTheRecordAndBadOnesLeaveItAsItWas) {
  // The two answers come in either order; each error path keeps what the record held.
  FacebookController& controller = LoggedIn();
  Modules::myFBName = "Kept";
  Modules::myFBAvatarLink = "kept-link";

  // What makes this answer fail is the null image, not its error text: the old link stays and no
  // avatar is created.
  controller.DisplayProfilePic(SocialResult{"an error the picture path does not read", {}, nullptr});
  EXPECT_EQ(Modules::myFBAvatarLink, "kept-link");
  EXPECT_FALSE(Modules::myFBAvatar.get());

  controller.DisplayUsername(SocialResult{"(#190) token expired", {}, {}});
  // Neither an error nor a usable answer: it has an id but no first_name.
  controller.DisplayUsername(SocialResult{"", {{"id", "u1"}}, {}});
  EXPECT_EQ(Modules::myFBName, "Kept") << "an answer without first_name keeps the name";
  // The answer without first_name came after the expired token, so finding the token's text still
  // last shows that nothing was logged for it.
  EXPECT_EQ(log_.lines.back(), "(#190) token expired");
  controller.DisplayUsername(SocialResult{"", {{"first_name", "Mira"}}, {}});
  EXPECT_EQ(Modules::myFBName, "Mira");

  struct PictureCase {
    int width, height, cutWidth, cutHeight;
  };
  // Each side of the cut is limited to 128 on its own: 300x200 gives 128x128, while 64x32 stays
  // 64x32 and is not enlarged.
  for (const PictureCase& c : {PictureCase{128, 128, 128, 128}, PictureCase{64, 32, 64, 32}, PictureCase{300, 200, 128, 128}}) {
    controller.DisplayProfilePic(Picture(c.width, c.height));
    ASSERT_TRUE(Modules::myFBAvatar.get());
    EXPECT_EQ(Modules::myFBAvatar->rect().width, c.cutWidth) << c.width << "x" << c.height;
    EXPECT_EQ(Modules::myFBAvatar->rect().height, c.cutHeight) << c.width << "x" << c.height;
    EXPECT_EQ(Modules::myFBAvatar->pivot().x, 0.0f);
    EXPECT_EQ(Modules::myFBAvatar->pivot().y, 0.0f);
  }
  // The link holds the user id and the requested 128x128 size, even though the last picture was
  // 300x200.
  EXPECT_EQ(Modules::myFBAvatarLink, "https://graph.example/u1/picture?g&width=128&height=128");
  EXPECT_EQ(log_.lines.back(), Modules::myFBAvatarLink);
}

TEST_F(FacebookControllerTest, ComingBackFromTheBackgroundActivatesTheAppInitialisingFirstIfNeeded) {
  FacebookController& controller = LoggedIn();
  controller.OnApplicationPause(true);
  // Going into the background sends nothing; only the return does.
  EXPECT_TRUE(social_.calls.empty());
  controller.OnApplicationPause(false);
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"ActivateApp"}));
  social_.calls.clear();
  // loggedIn stays true here, so a login check after this Init would show up as extra GraphGet
  // calls.
  social_.initialized = false;
  controller.OnApplicationPause(false);
  social_.CompleteInit();
  EXPECT_EQ(social_.calls, (std::vector<std::string>{"Init", "ActivateApp"})) << "no login check on resume";
}

TEST_F(FacebookControllerTest, SharesAndInvitationsCarryTheirFixedTexts) {
  FacebookController& controller = LoggedIn();
  // The three calls end up in three separate lists of the fake, so the size checks of 1 also prove
  // that none of them used another's dialog.
  controller.ShareWithFriends();
  controller.InviteFriends();
  Modules::ClickShareFB(runtime_);
  ASSERT_EQ(social_.feedShares.size(), 1u);
  EXPECT_EQ(social_.feedShares[0].linkName, "Name");
  EXPECT_EQ(social_.feedShares[0].linkCaption, "CAP");
  EXPECT_EQ(social_.feedShares[0].linkDescription, "DES");
  EXPECT_TRUE(social_.feedShares[0].toId.empty() && social_.feedShares[0].link.empty());
  ASSERT_EQ(social_.invitations.size(), 1u);
  EXPECT_EQ(social_.invitations[0].message, "This game is awesome, join me. now.");
  EXPECT_EQ(social_.invitations[0].title, "Invite your friends to join you");
  ASSERT_EQ(social_.linkShares.size(), 1u);
  // Compared with the Modules values and not with literals, so changing the store or icon link
  // does not break the test.
  EXPECT_EQ(social_.linkShares[0].contentUrl, Modules::linkStoreNow);
  EXPECT_EQ(social_.linkShares[0].contentTitle, "Orchard Rush");
  EXPECT_EQ(social_.linkShares[0].photoUrl, Modules::linkIconGame);
  // Answer returning true means a "share" request was waiting for its reply.
  EXPECT_TRUE(social_.Answer("share", SocialResult{"cancelled", {}, {}})) << "a share's answer changes nothing";
}

TEST_F(FacebookControllerTest, TheGamesBridgeCallsReachTheSdksOrAreSkipped) {
  // No controller yet: the social events are skipped; progression events go to the analytics SDK as sent.
  LogSocialEvents(runtime_, {"LogGame_startEvent"});
  EXPECT_TRUE(social_.calls.empty());
  runtime_.scene().CreateObject("GAController")->AddComponent<GAController>();
  EXPECT_EQ(analytics_.initializeCalls, 1);
  // The call without a level must record nullopt, which is distinct from a level of 0.
  LogProgression(runtime_, ProgressionStatus::Start, "game");
  LogProgression(runtime_, ProgressionStatus::Complete, "game", 4);
  EXPECT_EQ(analytics_.progressions,
            (std::vector<RecordingAnalytics::Progression>{{ProgressionStatus::Start, "game", std::nullopt},
                                                          {ProgressionStatus::Complete, "game", 4}}));

  LoggedIn();
  // In all seven pairs the event name is the method name without "Log" and "Event" and with a
  // small first letter: LogOmc_shownEvent sends omc_shown.
  for (const char* method : {"LogGame_startEvent", "LogGame_endEvent", "LogGame_end_endlessEvent", "LogGame_end_levelsEvent",
                             "LogAd_shown_interstitialEvent", "LogOmc_shownEvent", "LogRewarded_shownEvent"})
    LogSocialEvents(runtime_, {method});
  EXPECT_EQ(social_.CallsStartingWith("LogAppEvent"),
            (std::vector<std::string>{"LogAppEvent game_start", "LogAppEvent game_end", "LogAppEvent game_end_endless",
                                      "LogAppEvent game_end_levels", "LogAppEvent ad_shown_interstitial",
                                      "LogAppEvent omc_shown", "LogAppEvent rewarded_shown"}));
}

// No GAController is created here, so the events have to reach the AnalyticsSdk service without
// one.
TEST_F(FacebookControllerTest, ARoundClosedByThePlayerCompletesWithTheSavedLevelNeverAFail) {
  // No-thanks after a lost round on level 5, and on a store that has no level yet.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "orchard_round_closed";
  // A directory left by an interrupted run could hold a LevCount, and the first event would then
  // not carry 0.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  SettingsStore store(dir, SettingsStoreOptions{[](const std::string&) {}});
  runtime_.services().add(&store);
  // LevCount is not stored yet, so this event carries level 0 and not an absent level.
  LogRoundClosedByPlayer(runtime_);
  store.SetInt("LevCount", 5);
  LogRoundClosedByPlayer(runtime_);
  // The store is local to this test and dies before TearDown shuts the runtime down, so the
  // runtime must let go of its address first.
  runtime_.services().remove<SettingsStore>();
  std::filesystem::remove_all(dir);
  EXPECT_EQ(analytics_.progressions,
            (std::vector<RecordingAnalytics::Progression>{{ProgressionStatus::Complete, "game", 0},
                                                          {ProgressionStatus::Complete, "game", 5}}));
}

}  // namespace
}  // namespace orchard
