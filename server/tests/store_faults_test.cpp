// The store failing under a running server: its database files deleted, its database server gone. The
// server says so (503, "fault"), and its replies tell clients only what they can act on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
