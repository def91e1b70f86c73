// The game's own score server process: a failed start, and a server that outlives a killed game.

#include "platform/app/embedded_score_server.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/curl_http_client.hpp"
#include "platform/net/tests/score_server_process.hpp"

namespace orchard {
namespace {

// Gone, or a zombie its new parent has not reaped yet.
bool ProcessEnded(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  stat >> pidText >> name >> state;
  return !stat || state == "Z";
}

TEST(EmbeddedScoreServer, AServerThatCannotStartIsLoggedAndRequestsThenFailAtOnce) {
  std::vector<std::string> log;
  EmbeddedScoreServer server([&](const std::string& line) { log.push_back(line); });
  const testing::ScratchDirectory dir("orchard_embedded");
  EXPECT_FALSE(server.Launch({dir / "no-such-server", dir / "data", {}}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("cannot start"), std::string::npos) << log[0];

  CurlHttpClient client(nullptr);
  auto request = client.Get(server.baseUrl() + "healthz");
  ASSERT_TRUE(testing::PollUntilDone(client, *request, std::chrono::milliseconds(3000)));
  EXPECT_NE(request->error(), "");
}

TEST(EmbeddedScoreServer, TheServerEndsWhenTheGameThatStartedItIsKilled) {
  // A child process plays the game: it starts the server, reports its process number and dies at once.
  const testing::ScratchDirectory dir("orchard_embedded");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    EmbeddedScoreServer server([](const std::string&) {});
    pid_t started = server.Launch({testing::ScoreServerProgram(), dir / "data", {}}) ? server.pid() : 0;
    [[maybe_unused]] ssize_t written = write(report[1], &started, sizeof started);
    _exit(0);  // no Stop: as if killed
  }
  close(report[1]);
  pid_t serverPid = 0;
  ASSERT_EQ(read(report[0], &serverPid, sizeof serverPid), static_cast<ssize_t>(sizeof serverPid));
  close(report[0]);
  waitpid(game, nullptr, 0);
  ASSERT_GT(serverPid, 0);
  EXPECT_TRUE(testing::WaitUntil([&] { return ProcessEnded(serverPid); }));
  if (!ProcessEnded(serverPid)) kill(serverPid, SIGKILL);
}

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Checks the server until `done` holds (the client polled meanwhile), for at most 15 s.
bool CheckUntil(EmbeddedScoreServer& server, HttpClient& client, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    server.Check();
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// The game's server started on a data folder holding `files` (name, bytes), with a request made before it runs,
// checked until that request is answered.
class StartOnStore {
 public:
  void Start(const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directories(data());
    for (const auto& [name, bytes] : files) std::ofstream(data() / name, std::ios::binary) << bytes;
    early = client_.Get(server.baseUrl() + "healthz");
    ASSERT_TRUE(server.Launch({testing::ScoreServerProgram(), data(), {}}));
    ASSERT_TRUE(CheckUntil(server, client_, [&] { return early->isDone(); }));
  }
  std::filesystem::path data() const { return dir_ / "data"; }
  // The files set aside, by name.
  std::vector<std::filesystem::path> Aside() const {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(data()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) aside.push_back(entry.path());
    std::sort(aside.begin(), aside.end());
    return aside;
  }
  // The lines that say the store was damaged.
  std::vector<std::string> DamagedLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : log)
      if (line.find("damaged") != std::string::npos) lines.push_back(line);
    return lines;
  }

  std::vector<std::string> log;
  EmbeddedScoreServer server{[this](const std::string& line) { log.push_back(line); }};
  std::unique_ptr<HttpRequest> early;

 private:
  const testing::ScratchDirectory dir_{"orchard_embedded"};
  CurlHttpClient client_{nullptr};
};

TEST(EmbeddedScoreServer, ADamagedStoreIsSetAsideKeptAndTheServerStartsAgainOnAFreshOne) {
  // A scores.db that is not a database and a photos.db beside it: the server refuses them, the game moves both
  // aside, byte for byte, names them in one line, and a request made before all that is answered by the fresh
  // server.
  const std::string damaged(5000, '\x5a');
  StartOnStore run;
  ASSERT_NO_FATAL_FAILURE(run.Start({{"scores.db", damaged}, {"photos.db", "photos"}}));
  EXPECT_EQ(run.early->error(), "");
  EXPECT_EQ(run.early->status(), 200);
  const std::vector<std::filesystem::path> aside = run.Aside();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(ReadWhole(aside[1]), damaged);  // scores.db.corrupt-… sorts after photos.db.corrupt-…
  const std::vector<std::string> moved = run.DamagedLines();
  ASSERT_EQ(moved.size(), 1u) << ::testing::PrintToString(run.log);
  EXPECT_NE(moved[0].find(aside[0].string()), std::string::npos) << moved[0];
  EXPECT_NE(moved[0].find(aside[1].string()), std::string::npos) << moved[0];
  run.server.Stop();
}

TEST(EmbeddedScoreServer, ADamagedEventStoreIsSetAsideAndTheServerStartsAgain) {
  // An events.db that is not a database, the rest of the store fine: the server refuses it, the game moves it
  // aside byte for byte and names it in its line, and a request made before all that is answered by the fresh
  // server.
  const std::string damaged(5000, '\x5a');
  StartOnStore run;
  ASSERT_NO_FATAL_FAILURE(run.Start({{"events.db", damaged}}));
  EXPECT_EQ(run.early->status(), 200) << run.early->error() << ::testing::PrintToString(run.log);
  const std::vector<std::filesystem::path> aside = run.Aside();
  ASSERT_FALSE(aside.empty()) << ::testing::PrintToString(run.log);
  EXPECT_EQ(aside[0].filename().string().substr(0, 18), "events.db.corrupt-");  // it sorts first
  EXPECT_EQ(ReadWhole(aside[0]), damaged);
  const std::vector<std::string> moved = run.DamagedLines();
  ASSERT_EQ(moved.size(), 1u) << ::testing::PrintToString(run.log);
  EXPECT_NE(moved[0].find(aside[0].string()), std::string::npos) << moved[0];
  run.server.Stop();
}

TEST(EmbeddedScoreServer, AnyOtherRefusalEndsTheBoardAndMovesNothing) {
  // Another server holds the data directory: the game's own server refuses it, is not started again, and the
  // requests then fail at once.
  const testing::ScratchDirectory dir("orchard_embedded");
  EmbeddedScoreServer holder([](const std::string&) {});
  ASSERT_TRUE(holder.Launch({testing::ScoreServerProgram(), dir / "data", {}}));
  CurlHttpClient client(nullptr);
  auto ready = client.Get(holder.baseUrl() + "healthz");
  ASSERT_TRUE(testing::PollUntilDone(client, *ready));
  std::vector<std::string> log;
  EmbeddedScoreServer server([&](const std::string& line) { log.push_back(line); });
  ASSERT_TRUE(server.Launch({testing::ScoreServerProgram(), dir / "data", {}}));
  ASSERT_TRUE(CheckUntil(server, client, [&] { return log.size() >= 2; }));
  EXPECT_NE(log.back().find("ended by itself (exit code 1)"), std::string::npos) << log.back();
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  auto late = client.Get(server.baseUrl() + "healthz");
  ASSERT_TRUE(testing::PollUntilDone(client, *late, std::chrono::milliseconds(3000)));
  EXPECT_NE(late->error(), "");
}

}  // namespace
}  // namespace orchard
