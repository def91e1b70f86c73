// Modules.PostScore, Modules.UpAvatar and the photo download in headless runs of the level scene, against
// the real orchard-score-server on loopback: polled once a frame, given up on by the game's clock.

#include <fstream>

#include <gtest/gtest.h>

#include "game/ranking/record_grammar.hpp"
#include "game/ranking/request_wait.hpp"
#include "game/ranking/score_links.hpp"
#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/net/tests/score_server_process.hpp"
#include "platform/store/settings_store.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

using testing::PollUntilDone;
using testing::ScoreServerProcess;

// A component for the test's routines to belong to.
class RequestOwner : public Component {};

// What a finished PostScore reported, and when.
struct PostOutcome {
  int calls = 0;
  bool result = false;
  float atSeconds = -1;
};

class ScoreRequests : public LevelScene {
 protected:
  void Start(ScoreServerChoice::Kind choice, std::string url = "") {
    Options().deviceId = "ranking-test";
    Options().trace = DataDir() / "trace.jsonl";
    SetScoreServer(choice, std::move(url));
    LevelScene::Start();
    runtime().registry().add<RequestOwner>("RequestOwner");
    // The rank widgets post at their start; these tests count and time their own requests alone.
    for (const char* widget : {"RankBar", "TopPlayer"})
      if (GameObject* object = runtime().scene().Find(widget)) object->SetActive(false);
    owner_ = runtime().scene().CreateObject("RequestOwner")->AddComponent<RequestOwner>();
  }
  void StartWith(ScoreServerProcess& server) { Start(ScoreServerChoice::Kind::Url, server.baseUrl()); }

  void Post(PostOutcome& outcome) {
    owner_->StartCoroutine(Modules::PostScore(runtime(), [this, &outcome](bool result) {
      ++outcome.calls;
      outcome.result = result;
      outcome.atSeconds = Seconds();
    }));
  }

  RequestOwner* owner_ = nullptr;
};

TEST_F(ScoreRequests, PostScoreSendsTheStoredRecordAndReportsDone) {
  // A stored name with separators is posted stripped, with the photo's avatar number 0, and the request
  // is traced as it is sent.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  store().SetString("yourName", "Li;Na\n");
  store().SetInt("LevCount", 37);
  store().SetInt("KnifeSel", 4);
  store().SetInt("UseMyImage", 1);
  PostOutcome outcome;
  Post(outcome);
  ASSERT_TRUE(RunUntilAnswered([&] { return outcome.calls > 0; }, 600));
  EXPECT_TRUE(outcome.result);

  CurlHttpClient client(nullptr);
  auto board = client.PostForm(server.link("GetScore.php"), {{"limit", "5"}});
  ASSERT_TRUE(PollUntilDone(client, *board));
  const BoardReply reply = ParseBoardReply(board->text());
  ASSERT_EQ(reply.records.size(), 1u) << board->text();
  EXPECT_EQ(reply.records[0].Text(1), "LiNa");
  EXPECT_EQ(reply.records[0].Number(2), 37);
  EXPECT_EQ(reply.records[0].Text(3), "4");
  EXPECT_EQ(reply.records[0].Number(4), 0);

  EndRun();  // closes the trace
  std::ifstream trace(DataDir() / "trace.jsonl");
  std::string line, http;
  while (std::getline(trace, line))
    if (line.find("\"kind\":\"http\"") != std::string::npos) http += line + "\n";
  EXPECT_NE(http.find("\"method\":\"POST\""), std::string::npos) << http;
  EXPECT_NE(http.find("PostScore.php"), std::string::npos) << http;
  EXPECT_NE(http.find("\"name\":\"LiNa\""), std::string::npos) << http;
}

TEST_F(ScoreRequests, APausedServerIsGivenUpOnAfterTenSecondsOfGameTime) {
  // The server accepts and never answers: the post reports false once, about 10 s after it was sent,
  // and its request is released at that moment.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  runtime().log().SetEchoToStderr(true);  // a failure shows what the request met
  server.Pause();
  PostOutcome outcome;
  const float sentAt = Seconds();
  Post(outcome);
  ASSERT_TRUE(RunUntil([&] { return outcome.calls > 0; }, 60 * 12));
  EXPECT_FALSE(outcome.result);
  EXPECT_GE(outcome.atSeconds - sentAt, 9.95f);
  EXPECT_LE(outcome.atSeconds - sentAt, 10.2f);
  EXPECT_EQ(net().RunningCount(), 0u);
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(ScoreRequests, AKilledServerFailsThePostAtOnce) {
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  server.Kill();
  PostOutcome outcome;
  Post(outcome);
  ASSERT_TRUE(RunUntil([&] { return outcome.calls > 0; }, 60));
  EXPECT_FALSE(outcome.result);
  EXPECT_LT(outcome.atSeconds, 0.5f);
}

TEST_F(ScoreRequests, AnOwnerDeactivatedMidRequestNeverHearsBackAndItsRequestIsReleased) {
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  server.Pause();
  PostOutcome outcome;
  Post(outcome);
  RunUntil([] { return false; }, 10);
  EXPECT_EQ(net().RunningCount(), 1u);
  owner_->gameObject().SetActive(false);
  RunUntil([] { return false; }, 20);
  EXPECT_EQ(net().RunningCount(), 0u);
  EXPECT_EQ(outcome.calls, 0);
}

TEST_F(ScoreRequests, OfflineRunsSendNothingAndReportFalse) {
  Start(ScoreServerChoice::Kind::Default);  // headless without --score-server: offline
  EXPECT_FALSE(HasScoreServer());
  PostOutcome outcome;
  Post(outcome);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.result);
  EXPECT_EQ(net().RunningCount(), 0u);
}

TEST_F(ScoreRequests, AnUploadedPhotoComesBackAsItsLowerLeftCornerAtMost128PixelsASide) {
  // UpAvatar sends the picture as "<device>.jpg"; the photo download cuts a 128 × 128 sprite from the
  // lower-left corner of the 200 × 150 picture, pivot at its lower-left corner.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  auto photo = std::make_shared<Image>(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) photo->setPixel(x, y, {static_cast<std::uint8_t>(y < 22 ? 250 : 10), 60, 60, 255});
  owner_->StartCoroutine(Modules::UpAvatar(runtime(), photo));
  ASSERT_TRUE(RunUntilAnswered([&] { return net().RunningCount() == 0; }, 600));

  std::shared_ptr<Sprite> sprite;
  bool finished = false;
  owner_->StartCoroutine([](Runtime& runtime, std::shared_ptr<Sprite>& out, bool& done) -> Routine {
    RequestWait wait = RequestWait::GetPhoto(runtime, Modules::linkGetAvatar + "ranking-test.jpg");
    while (wait.Waiting()) co_await wait.Next();
    out = wait.PhotoSprite();
    done = true;
  }(runtime(), sprite, finished));
  ASSERT_TRUE(RunUntilAnswered([&] { return finished; }, 600));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect().width, 128);
  EXPECT_EQ(sprite->rect().height, 128);
  EXPECT_EQ(sprite->pivot().x, 0.0f);
  EXPECT_EQ(sprite->pivot().y, 0.0f);
  // Rows 0..21 (the top, bright) lie outside the lower 128 rows of a 150-row picture.
  const Image pixels = sprite->picture()->Pixels(1);
  EXPECT_LT(pixels.pixel(sprite->pixels().x, sprite->pixels().y).r, 100);
}

TEST_F(ScoreRequests, APhotoDownloadFromAPausedServerIsGivenUpOnAfterThirtySeconds) {
  // Photo waits are bounded too, so downloads cannot pile up on a server that never answers.
  ScoreServerProcess server;
  server.Launch();
  StartWith(server);
  server.Pause();
  float endedAfter = -1;
  bool gotSprite = true;
  const float startedAt = Seconds();
  owner_->StartCoroutine([](Runtime& runtime, float& ended, bool& sprite) -> Routine {
    RequestWait wait = RequestWait::GetPhoto(runtime, Modules::linkGetAvatar + "ranking-test.jpg");
    while (wait.Waiting()) co_await wait.Next();
    sprite = wait.PhotoSprite() != nullptr;
    ended = runtime.time().time();
  }(runtime(), endedAfter, gotSprite));
  ASSERT_TRUE(RunUntil([&] { return endedAfter >= 0; }, 60 * 32));
  EXPECT_FALSE(gotSprite);
  EXPECT_NEAR(endedAfter - startedAt, kPhotoWaitSeconds, 0.2f);
  EXPECT_EQ(net().RunningCount(), 0u);
}

TEST_F(ScoreRequests, TheEmbeddedServerAnswersAPostMadeBeforeItIsStarted) {
  // The game's own server: the socket exists at set-up, the process starts in the first frame; a post
  // made before that waits in the backlog and is answered.
  Start(ScoreServerChoice::Kind::Embedded);
  runtime().log().SetEchoToStderr(true);  // a failure shows what the server and the request met
  ASSERT_TRUE(HasScoreServer());
  PostOutcome outcome;
  Post(outcome);
  ASSERT_TRUE(RunUntilAnswered([&] { return outcome.calls > 0; }, 600));
  EXPECT_TRUE(outcome.result);
}

TEST_F(ScoreRequests, TheEmbeddedServerTakesAnExistingPlayersHighFirstPostAtOnce) {
  // A player whose saved progress is at level 300 starts the game with its own server for the first
  // time: that board is the player's own, so no rise limit holds the first post back.
  Start(ScoreServerChoice::Kind::Embedded);
  runtime().log().SetEchoToStderr(true);
  store().SetInt("LevCount", 300);
  PostOutcome outcome;
  Post(outcome);
  ASSERT_TRUE(RunUntilAnswered([&] { return outcome.calls > 0; }, 600));
  EXPECT_TRUE(outcome.result) << "\"Done\"";

  CurlHttpClient client(nullptr);
  auto mine = client.PostForm(Modules::linkGetMyScore, {{"idDevice", "ranking-test"}});
  ASSERT_TRUE(PollUntilDone(client, *mine));
  const BoardReply reply = ParseBoardReply(mine->text());
  ASSERT_EQ(reply.records.size(), 1u) << mine->text();
  EXPECT_EQ(reply.records[0].Number(2), 300);
}

}  // namespace
}  // namespace orchard
