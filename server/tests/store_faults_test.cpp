// The store failing under a running server: its database files deleted, its database server gone. The
// server says so (503, "fault"), and its replies tell clients only what they can act on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/postgres/postgres_connection.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {
namespace {

class DeletedFilesTest : public ServerTest {};

// An operator removes the database files of a running server: nothing more is acknowledged into them.
TEST_P(DeletedFilesTest, DeletedDatabaseFilesAreAFault) {
  ASSERT_EQ(PostScore("del-1", "Ann", 5), "Done");
  ASSERT_EQ(GetOnce(port_, "/healthz").status, 200);
  for (const char* name : {"scores.db", "scores.db-wal", "scores.db-shm"}) std::filesystem::remove(dataDir_.Path() / name);
  const HttpReply health = GetOnce(port_, "/healthz");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(health.body, "fault\n");
  const HttpReply post = PostTo("PostScore.php", ScoreForm("del-2", "Bob", 7));
  EXPECT_EQ(post.status, 503);
  EXPECT_NE(post.body, "Done");
}

// A file put back in place of the one opened is not the one the server writes to either.
TEST_P(DeletedFilesTest, AReplacedDatabaseFileIsAFault) {
  ASSERT_EQ(PostScore("rep-1", "Ann", 5), "Done");
  const std::filesystem::path photos = dataDir_.Path() / "photos.db";
  std::filesystem::copy_file(photos, dataDir_.Path() / "copy.db");
  std::filesystem::rename(dataDir_.Path() / "copy.db", photos);
  EXPECT_EQ(GetOnce(port_, "/healthz").status, 503);
  EXPECT_EQ(PostTo("PostScore.php", ScoreForm("rep-2", "Bob", 7)).status, 503);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DeletedFilesTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

// The operator's lines of a server on a simulated clock.
class ProbedFaultTest : public ServerTest {
 protected:
  ProbedFaultTest() { startInSetUp_ = false; }
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    ServerSettings settings = DefaultSettings();
    settings.service.clock = [this] { return now_.load(); };
    settings.service.tellOperator = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      told_.push_back(line);
    };
    StartServer(std::move(settings));
  }
  std::vector<std::string> Told() {
    std::lock_guard lock(mutex_);
    return told_;
  }
  int Probe() { return GetOnce(port_, "/healthz").status; }

  std::atomic<std::int64_t> now_{1'800'000'000};

 private:
  std::mutex mutex_;
  std::vector<std::string> told_;
};

// A load balancer probes a server whose scores.db was deleted, every second for a minute and a half, until the
// operator puts the very file back: one line when the fault is found, one a minute later with the count, and
// one when it clears.
TEST_P(ProbedFaultTest, AFaultEveryProbeFindsIsToldOnceThenOnceAMinuteAndWhenItClears) {
  const std::filesystem::path scores = dataDir_.Path() / "scores.db";
  const std::filesystem::path kept = dataDir_.Path() / "kept.db";
  std::filesystem::create_hard_link(scores, kept);
  std::filesystem::remove(scores);
  const std::string fault = "orchard-score-server: sqlite: " + scores.string() +
                            " was deleted under the running server; restart the server; probes that found it";
  for (int second = 0; second < 60; ++second, ++now_) ASSERT_EQ(Probe(), 503);
  EXPECT_EQ(Told(), std::vector<std::string>{fault + ": 1"}) << "59 probes within the minute add nothing";
  for (int second = 60; second < 90; ++second, ++now_) ASSERT_EQ(Probe(), 503);
  EXPECT_EQ(Told(), (std::vector<std::string>{fault + ": 1", fault + ": 60 in the last 59 s"}));

  std::filesystem::rename(kept, scores);  // the same file again: the server's writes are in it
  EXPECT_EQ(Probe(), 200);
  EXPECT_EQ(Probe(), 200);
  EXPECT_EQ(Told(), (std::vector<std::string>{fault + ": 1", fault + ": 60 in the last 59 s", fault + ": 29 in the last 28 s",
                                              "orchard-score-server: cleared: sqlite: " + scores.string() +
                                                  " was deleted under the running server"}));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProbedFaultTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

// The server's PostgreSQL database is dropped under it: each path that needs the store answers 503 with a reason the
// client can act on, never the database's address or the driver's words.
TEST(StoreDownTest, RepliesCarryNoDetailOfTheStore) {
  const std::optional<std::string> url = FreshPostgresDatabaseUrl();
  if (!url) GTEST_SKIP() << PostgresSkipReason();
  TemporaryDirectory dataDir;
  ServerSettings settings;
  settings.dataDir = dataDir.Path();
  settings.database = *url;
  settings.http.port = 0;
  settings.accessLog = "off";
  AccessLog log(nullptr);
  ScoreServer server(settings, OpenStore, log);
  const std::uint16_t port = server.Start();
  const std::string prefix = "/Brackenfold/Pulpwing/";
  ASSERT_EQ(PostOnce(port, prefix + "PostScore.php", ScoreForm("down-1", "Ann", 5)).body, "Done");

  // Gone for good: a connection made anew finds no database either.
  PostgresConnection admin(std::getenv("ORCHARD_TEST_PG_URL"), "test admin");
  admin.Execute("DROP DATABASE " + url->substr(url->rfind("dbname=") + 7) + " WITH (FORCE)");

  const auto [upload, uploadType] = UploadBody("fileUpload", "down-1.jpg", TestJpeg());
  const std::string events = "{\"device\":\"down-1\",\"events\":[{\"id\":\"" + std::string(32, 'a') +
                             "\",\"time\":\"2026-12-24T10:00:00.000Z\",\"kind\":\"app\",\"name\":\"game_start\"}]}";
  ::testing::internal::CaptureStderr();
  const std::vector<std::pair<std::string, HttpReply>> replies = {
      {"photo", GetOnce(port, prefix + "avatars/down-1.jpg")},
      {"upload", PostOnce(port, prefix + "UpAvatar.php", upload, uploadType)},
      {"events", PostOnce(port, prefix + "events", events, "application/json")},
  };
  const std::string logged = ::testing::internal::GetCapturedStderr();
  for (const auto& [what, reply] : replies) {
    SCOPED_TRACE(what);
    EXPECT_EQ(reply.status, 503);
    const std::string reason = reply.Header("x-orchard-reason");
    EXPECT_TRUE(reason == "not stored, try later" || reason == "not available, try later") << reason;
    EXPECT_TRUE(reply.body.empty() || reply.body == reason) << reply.body;
    EXPECT_EQ(reply.Header("retry-after"), "1");
  }
  EXPECT_NE(logged.find("postgresql"), std::string::npos) << "the detail goes to the log: " << logged;
  server.Stop();
}

}  // namespace
}  // namespace orchard::server::testing
