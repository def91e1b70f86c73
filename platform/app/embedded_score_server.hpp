#pragma once
// The game's own score server: the server program the game names (orchard-score-server), started as a
// child process on loopback, with its SQLite store in the game's data directory.
//
// The constructor opens the listening socket on 127.0.0.1 (a free port) at once, so the base URL is known
// and requests can be made before the server runs: they wait in the socket's backlog. Launch hands the
// socket to the server (LISTEN_FDS, as socket activation does); the game keeps its copy until the server has
// ended for good (seen by Check), so that a server started again finds the requests still waiting, and
// closes it then, so that from then on requests fail at once instead of waiting. The server is told to stop
// when the game ends (--exit-with-parent), also when the game is killed; Stop (and the destructor) ends it
// with SIGTERM, then SIGKILL after a grace time.
//
// The store is the game's own: when the server refuses it because SQLite reports a file damaged (its exit
// code 3), Check moves scores.db, photos.db and events.db aside (kept as "<file>.corrupt-<time>", named in
// one log line) and starts the server again, once, on the fresh store. Every other end is logged and final.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/log_sink.hpp"

namespace orchard {

struct EmbeddedScoreServerLaunch {
  std::filesystem::path program;        // the server's program file
  std::filesystem::path dataDirectory;  // the server's own data directory (made when missing)
  std::vector<std::string> arguments;   // more settings (limits of the game build, say)
};

class EmbeddedScoreServer {
 public:
  // Throws std::system_error when no loopback socket can be opened.
  explicit EmbeddedScoreServer(LogSink log);
  ~EmbeddedScoreServer();
  EmbeddedScoreServer(const EmbeddedScoreServer&) = delete;
  EmbeddedScoreServer& operator=(const EmbeddedScoreServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT/".
  std::string baseUrl() const;

  // Starts the server once. Returns false, having logged why, when it cannot be started (no program
  // file, exec refused); the socket is then closed, so requests fail at once and the game plays on.
  bool Launch(const EmbeddedScoreServerLaunch& launch);
  bool launched() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Without waiting: logs once, with its exit status, when the server has ended by itself; starts it again
  // on a fresh store when it refused a damaged one (see above).
  void Check();

  // Ends the server (SIGTERM; SIGKILL after `grace`) and reaps it. Safe to call more than once.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(5000));

 private:
  void closeSocket();
  bool startOnFreshStore();

  LogSink log_;
  int socket_ = -1;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool restarted_ = false;
  EmbeddedScoreServerLaunch launch_;
};

}  // namespace orchard
