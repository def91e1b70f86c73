// What the embedded store promises about the disk: each "Done" waited for a sync, a failed commit is never
// "Done", a killed server keeps every answered post, and one data directory serves one server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/store/sqlite/sqlite_store.hpp"
#include "server/tests/server_fixture.hpp"
#include "server/tests/server_process.hpp"
#include "testing/wait_until.hpp"

namespace orchard::server::testing {
namespace {

using orchard::testing::WaitUntil;

// These tests need the embedded store: the cast below throws std::bad_cast for another one, which
// is why the suite at the end is instantiated with a single entry of TestStores().
class DurabilityTest : public ServerTest {
 protected:
  SyncProbe& Syncs() { return dynamic_cast<SqliteStore&>(server_->Store()).ScoreSyncs(); }
};

TEST_P(DurabilityTest, EachDoneWaitedForASyncOfTheScoreDatabase) {
  for (int i = 0; i < 5; ++i) {
    // Read before the post, so a sync made while an earlier post was served cannot count for this
    // one.
    const std::uint64_t before = Syncs().Syncs();
    ASSERT_EQ(PostScore("dev" + std::to_string(i), "N", i), "Done");
    // Only "more than before", since the probe counts every file opened through its VFS and one
    // commit may need more than one sync.
    EXPECT_GT(Syncs().Syncs(), before) << "post " << i;
  }
}

// Walks through a disk fault and its end: one post before it, one during it and one after, then a
// restart to see what really reached the files.
TEST_P(DurabilityTest, AFailedCommitIsNeverDoneHealthReportsItAndReadsGoOn) {
  ASSERT_EQ(PostScore("kept", "K", 9), "Done");
  // From here on, every sync of the score database reports an I/O error until it is switched off
  // again.
  Syncs().FailSyncs(true);
  const HttpReply refused = PostTo("PostScore.php", ScoreForm("lost", "L", 50));
  EXPECT_EQ(refused.status, 503);
  EXPECT_NE(refused.body, "Done");
  const HttpReply health = GetOnce(port_, "/healthz");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(health.body, "fault\n") << "the probe learns the state; the log has the detail";
  // The health reply is open to whoever can reach the port, so the reason must not give away where
  // the data lies.
  EXPECT_EQ(health.Header("x-orchard-reason").find(dataDir_.Path().string()), std::string::npos);
  // Reading needs no sync, so the earlier record is still served, and the refused one must not
  // have reached the live board ahead of its commit.
  EXPECT_EQ(MyScore("kept"), "1;K;9;1;1");
  EXPECT_EQ(MyScore("lost"), "null");

  Syncs().FailSyncs(false);
  // The server recovers without a restart: health is good again after this commit succeeded.
  EXPECT_EQ(PostScore("after", "A", 3), "Done");
  EXPECT_EQ(GetOnce(port_, "/healthz").status, 200);
  // The pages of a failed commit may already have been written to the write-ahead log when its
  // sync failed, so recovery on reopening is the moment it could come back.
  StopServer();
  StartServer(DefaultSettings());
  EXPECT_EQ(MyScore("lost"), "null") << "the failed post must not reappear after a restart";
  // Second behind the 9 points of "kept". Had the lost 50 points survived, this would be position
  // 3.
  EXPECT_EQ(MyScore("after"), "2;A;3;2;1");
}

// Tries a second server in the same process twice, before and after deleting files from the
// directory.
TEST_P(DurabilityTest, ASecondServerOnTheSameDataDirectoryRefusesToStart) {
  auto expectRefused = [&](const char* when) {
    try {
      // The constructor itself must throw; reaching the next line means that two servers share the
      // directory.
      ScoreServer second(DefaultSettings(), GetParam().factory, log_);
      ADD_FAILURE() << "the second server started " << when;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("in use"), std::string::npos) << error.what();
    }
  };
  expectRefused("beside the first");
  // Whatever can be deleted from the directory is not what holds it.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_.Path())) {
    // Keeps each name that contains ".db", which includes the logs SQLite puts beside the
    // databases, because the first server is still using them.
    if (entry.path().filename().string().find(".db") == std::string::npos) std::filesystem::remove(entry.path());
  }
  expectRefused("after every file but the databases was deleted");
  EXPECT_EQ(PostScore("dev", "N", 1), "Done") << "the first server is unharmed";
}

// Device ids are in these files: only the server's own user may read them, whatever the umask.
TEST_P(DurabilityTest, TheDataDirectoryAndItsFilesAreTheOwnersOnly) {
  StopServer();
  // With this umask a plainly created file would be readable by everyone (0644), so owner-only
  // files can come only from the server's own doing. The umask belongs to the whole process,
  // server threads included, and is put back once the files exist.
  const mode_t previous = ::umask(022);
  ServerSettings settings = DefaultSettings();
  // A folder that does not exist yet, so the server has to create it and its mode is tested too.
  settings.dataDir = dataDir_.Path() / "fresh";
  StartServer(settings);
  ASSERT_EQ(PostScore("dev", "N", 1), "Done");
  // The upload makes the server write to the photo database as well, so that its files are there
  // to be looked at.
  const auto [body, type] = UploadBody("fileUpload", "dev.jpg", TestJpeg());
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), body, type).status, 200);
  ::umask(previous);
  auto modeOf = [](const std::filesystem::path& path) {
    // Drops the bits for the file type and keeps only the permissions.
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  EXPECT_EQ(modeOf(settings.dataDir), std::filesystem::perms::owner_all);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(settings.dataDir)) {
    ++files;
    EXPECT_EQ(modeOf(entry.path()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << entry.path();
  }
  // A lower limit, because SQLite may keep shared-memory files beside the logs. It also guards the
  // loop, which would pass on an empty directory.
  EXPECT_GE(files, 5u) << "both databases, their write-ahead logs and the admin token";
}

TEST_P(DurabilityTest, RecordsSurviveARestart) {
  // Both players have 12 points, so their order after the restart depends on the stored sequence
  // and not on the score.
  ASSERT_EQ(PostScore("dev", "Ann", 12, 3, 2), "Done");
  ASSERT_EQ(PostScore("dev2", "Bob", 12, 1, 0), "Done");
  const std::string before = Band("limit=30");
  StopServer();
  StartServer(DefaultSettings());
  EXPECT_EQ(Band("limit=30"), before) << "names, order and photo names come back the same";
}

// A data directory from before the secret was kept in scores.db has it in a file of its own: the file is
// adopted on the first start, and from then on a backup of the databases alone carries the secret.
TEST_P(DurabilityTest, AnOlderDataDirectorysSecretFileIsAdoptedIntoTheDatabase) {
  StopServer();
  // Makes the directory look like an older one by taking the secret out of the database. The
  // server has to be stopped first, as it reads the secret at its start; the temporary connection
  // closes at the end of the statement.
  SqliteConnection(dataDir_.Path() / "scores.db", "unix", false).Execute("DELETE FROM photo_name_secret");
  const std::string secret = "an-existing-secret-from-an-older-server";
  // The temporary stream is closed, and so flushed, at the end of this statement, before the
  // server looks for the file.
  std::ofstream(dataDir_.Path() / "photo-name-secret") << secret;
  StartServer(DefaultSettings());
  ASSERT_EQ(PostScore("dev", "Ann", 4), "Done");
  // The last field is computed here from the known secret, so a server that made up a secret of
  // its own would give another name and fail.
  const std::string expected = "1;Ann;4;0;1;" + PhotoNamer(secret).NameFor("dev");
  EXPECT_EQ(Band("limit=30"), expected);
  StopServer();
  // With the file gone, the same names can only come from the copy in the database.
  std::filesystem::remove(dataDir_.Path() / "photo-name-secret");
  StartServer(DefaultSettings());
  EXPECT_EQ(Band("limit=30"), expected) << "the database carries the secret now";
}

// Photos whose published names can no longer be made: the server refuses to start rather than silently
// unpublish them all, says how to restore the secret, and makes new names only when told to.
TEST_P(DurabilityTest, PhotosWithoutTheirSecretStopTheStartUntilNewNamesAreAccepted) {
  ASSERT_EQ(PostScore("dev", "Ann", 4), "Done");
  const auto [body, type] = UploadBody("fileUpload", "dev.jpg", TestJpeg());
  // The stored photo is what makes the lost secret matter: without photos there would be no
  // published names to lose.
  ASSERT_EQ(PostOnce(port_, Path("UpAvatar.php"), body, type).status, 200);
  StopServer();
  SqliteConnection(dataDir_.Path() / "scores.db", "unix", false).Execute("DELETE FROM photo_name_secret");
  try {
    // Built directly and not through StartServer, so the exception can be caught and its text
    // read.
    ScoreServer refused(DefaultSettings(), GetParam().factory, log_);
    ADD_FAILURE() << "the server started with a new secret";
  } catch (const StoreError& error) {
    const std::string message = error.what();
    // The message has to name both ways out: the file to put back and the option that accepts new
    // names.
    EXPECT_NE(message.find("photo-name-secret"), std::string::npos) << message;
    EXPECT_NE(message.find("--accept-new-photo-names yes"), std::string::npos) << message;
  }
  ServerSettings accepting = DefaultSettings();
  accepting.acceptNewPhotoNames = true;
  StartServer(accepting);
  const std::string band = Band("limit=30");
  // The photo name is the last field of a band line, and with one player the last line is the only
  // one: "1;Ann;4;0;1;NAME" gives NAME.
  const std::string newName = band.substr(band.rfind(';') + 1);
  EXPECT_EQ(newName, server_->LiveBoard().Namer().NameFor("dev"));
  // The photo was stored under its old name, so this succeeds only if the start renamed it with
  // the new secret.
  EXPECT_EQ(GetOnce(port_, Path("avatars/" + newName + ".jpg")).status, 200) << "the photo shows under its new name";
}

TEST_P(DurabilityTest, AFullWriteQueueAnswers503NeverDone) {
  StopServer();
  ServerSettings settings = DefaultSettings();
  settings.maxPendingPosts = 1;
  StartServer(settings);
  // Another connection holds the write lock, so the writer waits inside its first commit while posts pile up.
  SqliteConnection blocker(dataDir_.Path() / "scores.db", "unix", false);
  blocker.Execute("BEGIN IMMEDIATE");
  std::mutex mutex;
  std::map<std::string, std::string> replies;
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&, i] {
      const std::string device = "q" + std::to_string(i);
      const std::string body = PostScore(device, "N", i);
      std::lock_guard lock(mutex);
      replies[device] = body;
    });
  }
  // At most one post is in the writer and one waits: the others are refused at once.
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return replies.size() >= 2;
  }));
  blocker.Execute("ROLLBACK");
  for (std::thread& poster : posters) poster.join();
  int refused = 0;
  for (const auto& [device, body] : replies) {
    if (body == "Done") {
      EXPECT_NE(MyScore(device), "null") << device;
    } else {
      ++refused;
      EXPECT_EQ(MyScore(device), "null") << device;
    }
  }
  EXPECT_GE(refused, 2);
}

// Whether the server on loopback `port` has accepted `connections` connections and read every byte their
// clients sent, as the kernel's TCP table tells (/proc/net/tcp): each client's bytes acknowledged (its
// send queue empty), each server socket's receive queue empty, and no connection waiting to be accepted.
// A request read is one the server holds, so this is the state "every request is in the server" of a
// server in another process.
bool EveryRequestRead(std::uint16_t port, std::size_t connections) {
  constexpr int kEstablished = 0x01;
  constexpr int kListening = 0x0A;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column titles
  std::size_t accepted = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    const auto portOf = [](const std::string& address) {
      return static_cast<std::uint16_t>(std::stoul(address.substr(address.find(':') + 1), nullptr, 16));
    };
    const int stateCode = std::stoi(state, nullptr, 16);
    const unsigned long sendQueue = std::stoul(queues.substr(0, queues.find(':')), nullptr, 16);
    const unsigned long receiveQueue = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
    if (portOf(local) == port && stateCode == kListening && receiveQueue != 0) return false;  // not yet accepted
    if (portOf(local) == port && stateCode == kEstablished) {
      if (receiveQueue != 0) return false;
      ++accepted;
    }
    if (portOf(remote) == port && stateCode == kEstablished && sendQueue != 0) return false;
  }
  return accepted == connections;
}

class ProcessTest : public ::testing::Test {
 protected:
  // Declared in the fixture, so the directory outlives the servers a test starts in it and a
  // second one can open what the first one left.
  TemporaryDirectory dataDir_;
};

TEST_F(ProcessTest, AKilledServerKeepsEveryRecordItAnsweredDoneFor) {
  std::map<std::string, int> answered;
  std::mutex mutex;
  {
    ServerProcess server(dataDir_.Path());
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
      posters.emplace_back([&, t] {
        try {
          HttpConnection connection(server.Port());
          for (int i = 0; !stop; ++i) {
            const std::string device = "t" + std::to_string(t) + "d" + std::to_string(i % 50);
            std::optional<HttpReply> reply =
                connection.Post("/Brackenfold/Pulpwing/PostScore.php", ScoreForm(device, "N", i));
            if (!reply) return;  // killed
            if (reply->body == "Done") {
              std::lock_guard lock(mutex);
              answered[device] = std::max(answered[device], i);
            }
          }
        } catch (const std::exception&) {
        }
      });
    }
    // Killed after 150 answers, or at the deadline with however many came by then.
    static_cast<void>(WaitUntil([&] {
      std::lock_guard lock(mutex);
      return answered.size() >= 150;
    }));
    const int status = server.Signal(SIGKILL);  // no chance to flush or close anything
    EXPECT_TRUE(WIFSIGNALED(status));
    stop = true;
    for (std::thread& poster : posters) poster.join();
  }
  ASSERT_GE(answered.size(), 50u);
  ServerProcess restarted(dataDir_.Path());
  for (const auto& [device, score] : answered) {
    const std::string reply = PostOnce(restarted.Port(), "/Brackenfold/Pulpwing/GetMyScore.php", "idDevice=" + device).body;
    ASSERT_NE(reply, "null") << device;
    const std::size_t scoreAt = reply.find(";N;") + 3;
    EXPECT_GE(std::stoi(reply.substr(scoreAt)), score) << device;
  }
}

TEST_F(ProcessTest, SigtermStopsGracefullyAndKeepsTheRecords) {
  {
    ServerProcess server(dataDir_.Path());
    ASSERT_EQ(PostOnce(server.Port(), "/Brackenfold/Pulpwing/PostScore.php", ScoreForm("dev", "N", 4)).body, "Done");
    const int status = server.Signal(SIGTERM);
    // Death by the signal itself would fail here; the program has to catch SIGTERM and return 0.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ServerProcess restarted(dataDir_.Path());
  EXPECT_EQ(PostOnce(restarted.Port(), "/Brackenfold/Pulpwing/GetMyScore.php", "idDevice=dev").body, "1;N;4;1;1");
}

// Twenty uploads whose checks would each take far longer than a stop may (one running, the rest queued)
// and two posts the writer cannot commit yet: on SIGTERM the uploads are refused at once, the posts are
// then committed and answered "Done", and only then does the process exit.
TEST_F(ProcessTest, SigtermRefusesQueuedUploadsThenCommitsPendingPostsThenExits) {
  using Clock = std::chrono::steady_clock;
  ServerProcess server(dataDir_.Path(), "off",
                       {"--photo-workers", "1", "--max-photo-scans", "1000000", "--photo-decode-seconds", "3600",
                        "--max-pending-uploads-per-address", "32"});
  const auto [upload, uploadType] = UploadBody("fileUpload", "slow.jpg", CostlyJpeg(30'000));
  std::mutex mutex;
  std::vector<std::pair<Clock::time_point, int>> uploads;
  std::vector<std::pair<Clock::time_point, std::string>> posts;
  std::vector<std::thread> clients;
  for (int i = 0; i < 20; ++i) {
    clients.emplace_back([&, body = upload, type = uploadType] {
      const HttpReply reply = PostOnce(server.Port(), "/Brackenfold/Pulpwing/UpAvatar.php", body, type);
      std::lock_guard lock(mutex);
      uploads.emplace_back(Clock::now(), reply.status);
    });
  }
  // Another connection holds the write lock, so both posts wait inside the writer.
  SqliteConnection blocker(dataDir_.Path() / "scores.db", "unix", false);
  blocker.Execute("BEGIN IMMEDIATE");
  for (const char* device : {"p1", "p2"}) {
    clients.emplace_back([&, device] {
      const HttpReply reply = PostOnce(server.Port(), "/Brackenfold/Pulpwing/PostScore.php", ScoreForm(device, "N", 5));
      std::lock_guard lock(mutex);
      posts.emplace_back(Clock::now(), reply.body);
    });
  }
  EXPECT_TRUE(WaitUntil([&] { return EveryRequestRead(server.Port(), 22); })) << "the server never read every request";
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(uploads.empty() && posts.empty()) << "nothing is answered before the stop";
  }
  const Clock::time_point stop = Clock::now();
  server.Send(SIGTERM);
  static_cast<void>(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return uploads.size() == 20;
  }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(uploads.size(), 20u) << "the uploads are refused within seconds, not after their checks";
    EXPECT_TRUE(posts.empty()) << "the posts wait for their commit";
  }
  blocker.Execute("ROLLBACK");
  const int status = server.Wait();
  const Clock::time_point exited = Clock::now();
  for (std::thread& client : clients) client.join();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(exited - stop, std::chrono::seconds(10)) << "the running check was abandoned";
  for (const auto& [when, reply] : uploads) EXPECT_EQ(reply, 503);
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& [when, reply] : posts) {
    EXPECT_EQ(reply, "Done");
    EXPECT_LE(when, exited);
  }
  ServerProcess restarted(dataDir_.Path());
  for (const char* device : {"p1", "p2"}) {
    const std::string reply =
        PostOnce(restarted.Port(), "/Brackenfold/Pulpwing/GetMyScore.php", std::string("idDevice=") + device).body;
    EXPECT_EQ(reply.substr(1), ";N;5;1;1") << device;
  }
}

// Covers the commands in both situations: with --port while the server runs, and on the data
// directory alone after it stopped.
TEST_F(ProcessTest, OperatorCommandsReachARunningServerAndWorkOnAStoppedOne) {
  const std::string dir = dataDir_.Path().string();
  {
    ServerProcess server(dataDir_.Path());
    const std::string port = std::to_string(server.Port());
    ASSERT_EQ(PostOnce(server.Port(), "/Brackenfold/Pulpwing/PostScore.php", ScoreForm("rude", "Bad", 4)).body, "Done");
    ASSERT_EQ(PostOnce(server.Port(), "/Brackenfold/Pulpwing/PostScore.php", ScoreForm("gone", "G", 2)).body, "Done");
    EXPECT_EQ(ServerProcess::Run({"reset-name", "rude", "--data-dir", dir, "--port", port}), 0);
    // Seen without a restart, so the command changed the live board and not just the database. The
    // score stays at 4.
    EXPECT_EQ(PostOnce(server.Port(), "/Brackenfold/Pulpwing/GetMyScore.php", "idDevice=rude").body, "1;NoName;4;1;1");
    // An unknown device is reported through exit status 1, so a script can tell it from a reset
    // that happened.
    EXPECT_EQ(ServerProcess::Run({"reset-name", "nobody", "--data-dir", dir, "--port", port}), 1);
    // Returns only after the process is gone, which frees the directory for the commands that
    // follow.
    server.Signal(SIGTERM);
  }
  EXPECT_EQ(ServerProcess::Run({"remove-player", "gone", "--data-dir", dir}), 0);
  EXPECT_EQ(ServerProcess::Run({"export-csv", (dataDir_.Path() / "board.csv").string(), "--data-dir", dir}), 0);
  std::ifstream csv(dataDir_.Path() / "board.csv");
  const std::string exported((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // Each search includes the quotes, so "G" can only match a whole field and not a letter within
  // another one.
  EXPECT_NE(exported.find("\"NoName\",\"4\""), std::string::npos) << exported;
  EXPECT_EQ(exported.find("\"G\""), std::string::npos) << exported;
  EXPECT_EQ(exported.find("rude"), std::string::npos) << "no device id in an export";
}

TEST_F(ProcessTest, TheAccessLogHasOneEscapedLinePerRequest) {
  const std::filesystem::path logFile = dataDir_.Path() / "access.log";
  {
    ServerProcess server(dataDir_.Path(), logFile.string());
    PostOnce(server.Port(), "/Brackenfold/Pulpwing/GetScore.php", "limit=0");
    HttpConnection raw(server.Port());
    // The literal is split before the b because a hex escape takes as many hex digits as follow,
    // and b is one. The encoded line feed and the two raw bytes test the escaping.
    raw.SendRaw("GET /a%0A\xff\xfe" "b HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(raw.ReadReply());
    HttpConnection badChunk(server.Port());
    // "zz" is not a chunk size, so this request is refused while its body is being read, and it
    // still has to leave a line in the log.
    badChunk.SendRaw("POST /Brackenfold/Pulpwing/GetScore.php HTTP/1.1\r\nHost: x\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
    ASSERT_TRUE(badChunk.ReadReply());
    server.Signal(SIGTERM);  // the log's last lines are written on the way out
  }
  // The log file is held to the same owner-only mode as the databases.
  EXPECT_EQ(std::filesystem::status(logFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(logFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Exactly three: a line break let through from a request would have made a fourth.
  ASSERT_EQ(lines.size(), 3u);
  // The numbers behind the request are the status and the size of the reply: 4 is the length of
  // "null".
  EXPECT_NE(lines[0].find(" 127.0.0.1 \"POST /Brackenfold/Pulpwing/GetScore.php\" 200 4 "), std::string::npos) << lines[0];
  // The percent sequence stays as it was sent, while each raw byte becomes a backslash, an x and
  // two hex digits, which keeps the line plain ASCII.
  EXPECT_NE(lines[1].find("\"GET /a%0A\\xff\\xfeb\" 404 0 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"POST /Brackenfold/Pulpwing/GetScore.php\" 400 0 "), std::string::npos) << lines[2];
}

// Only the first of the test stores is used, which has to be the embedded one: these tests open
// scores.db themselves and use its sync probe.
INSTANTIATE_TEST_SUITE_P(Sqlite, DurabilityTest, ::testing::Values(TestStores().front()),
                         [](const auto& info) { return info.param.name; });

TEST(SqliteStoreDamage, AFileSqliteReportsDamagedIsToldApartAndSaidInOneLine) {
  // The game moves a damaged store aside on the server's word, so damage must be told from every other refusal;
  // and its reason is one line of the log.
  const std::pair<const char*, const char*> damagedFiles[] = {{"scores.db", "not a database"},
                                                               {"photos.db", "not a database"}};
  for (const auto& [name, what] : damagedFiles) {
    SCOPED_TRACE(name);
    TemporaryDirectory dir;
    std::ofstream(dir.Path() / name, std::ios::binary) << std::string(5000, '\x5a');
    try {
      SqliteStore store(dir.Path());
      ADD_FAILURE() << "the damaged store opened";
    } catch (const StoreDamaged& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      EXPECT_NE(message.find(what), std::string::npos) << message;
      EXPECT_NE(message.find(name), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace orchard::server::testing
