// The game's own score server process: a failed start, and a server that outlives a killed game.

#include "platform/app/embedded_score_server.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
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
    pid_t started = server.Launch({ScoreServerBesideThisProgram(), dir / "data", {}}) ? server.pid() : 0;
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

}  // namespace
}  // namespace orchard
