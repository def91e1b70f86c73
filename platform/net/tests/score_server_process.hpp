#pragma once
// A real orchard-score-server for tests, started the way the game starts its own (EmbeddedScoreServer:
// a loopback socket handed over, SQLite in a fresh data directory), and a wait for a request's end.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/embedded_score_server.hpp"
#include "platform/app/program_folder.hpp"
#include "platform/net/http_client.hpp"
#include "testing/scratch_directory.hpp"
#include "testing/wait_until.hpp"

namespace orchard::testing {

// The score server the build puts beside the test programs.
inline std::filesystem::path ScoreServerProgram() { return ThisProgramFolder() / "orchard-score-server"; }

class ScoreServerProcess {
 public:
  // Opens the socket; the server runs once Launch is called (requests may be made before).
  ScoreServerProcess() : server_([](const std::string&) {}) {}
  void Launch() {
    // As the game's own server: the scenarios seed boards with posts at any level.
    ASSERT_TRUE(server_.Launch({ScoreServerProgram(), dataDir_.path(), {"--seconds-per-level", "0"}}));
  }
  std::string baseUrl() const { return server_.baseUrl(); }
  std::string link(const std::string& path) const { return baseUrl() + "Brackenfold/Pulpwing/" + path; }
  // Returns once every thread of the server has stopped. kill() only queues the SIGSTOP for one thread of
  // the server; until that thread runs and takes it, the others go on reading and answering requests,
  // which on a busy machine can take far longer than the game needs to send its next ones.
  void Pause() {
    kill(server_.pid(), SIGSTOP);
    int status = 0;
    ASSERT_TRUE(WaitUntil([&] {
      return waitpid(server_.pid(), &status, WNOHANG | WUNTRACED) == server_.pid() && WIFSTOPPED(status);
    })) << "the score server did not stop";
  }
  void Kill() {
    kill(server_.pid(), SIGKILL);
    server_.Stop();
  }
  ~ScoreServerProcess() {
    if (server_.launched()) kill(server_.pid(), SIGCONT);
    server_.Stop();
  }
  EmbeddedScoreServer& server() { return server_; }

 private:
  ScratchDirectory dataDir_{"orchard-score-server"};
  EmbeddedScoreServer server_;
};

// Polls the client until the request is done, at most `limit` of wall time; true when it finished.
inline bool PollUntilDone(HttpClient& client, const HttpRequest& request,
                          std::chrono::milliseconds limit = kStateDeadline) {
  return WaitUntil([&] {
    client.Poll();
    return request.isDone();
  }, limit);
}

}  // namespace orchard::testing
