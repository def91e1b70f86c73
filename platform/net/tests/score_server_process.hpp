#pragma once
// A real orchard-score-server for tests, started the way the game starts its own (EmbeddedScoreServer:
// a loopback socket handed over, SQLite in a fresh data directory), and polling helpers with bounds in
// count and time.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app/embedded_score_server.hpp"
#include "platform/net/http_client.hpp"

namespace orchard::testing {

// A data directory of the running test alone (and of this process: test runs of other checkouts may run
// the same test at once), emptied.
inline std::filesystem::path FreshDirectory(const std::string& area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / area / std::to_string(getpid()) /
                                    (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes a FreshDirectory and the folder of this process when nothing else is left in it.
inline void RemoveFreshDirectory(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::remove(dir.parent_path(), ignored);
}

// A FreshDirectory removed when the test ends.
struct ScratchDirectory {
  explicit ScratchDirectory(const std::string& area) : path(FreshDirectory(area)) {}
  ~ScratchDirectory() { RemoveFreshDirectory(path); }
  std::filesystem::path operator/(const std::string& name) const { return path / name; }
  std::filesystem::path path;
};

class ScoreServerProcess {
 public:
  // Opens the socket; the server runs once Launch is called (requests may be made before).
  ScoreServerProcess() : server_([](const std::string&) {}) {}
  void Launch() {
    dataDir_ = FreshDirectory("orchard_score_server");
    // As the game's own server: the scenarios seed boards with posts at any level.
    ASSERT_TRUE(server_.Launch({ScoreServerBesideThisProgram(), dataDir_, {"--seconds-per-level", "0"}}));
  }
  std::string baseUrl() const { return server_.baseUrl(); }
  std::string link(const std::string& path) const { return baseUrl() + "Brackenfold/Pulpwing/" + path; }
  void Pause() { kill(server_.pid(), SIGSTOP); }
  void Kill() {
    kill(server_.pid(), SIGKILL);
    server_.Stop();
  }
  ~ScoreServerProcess() {
    if (server_.launched()) kill(server_.pid(), SIGCONT);
    server_.Stop();
    if (!dataDir_.empty()) RemoveFreshDirectory(dataDir_);
  }
  EmbeddedScoreServer& server() { return server_; }

 private:
  EmbeddedScoreServer server_;
  std::filesystem::path dataDir_;
};

// Polls until the request is done, at most `limit` of wall time (5 ms apart); true when it finished.
inline bool PollUntilDone(HttpClient& client, const HttpRequest& request,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return request.isDone();
}

}  // namespace orchard::testing
