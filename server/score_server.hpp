// The whole server assembled: data directory lock, store, board, commit writer, photo worker, orphan
// photo sweeper and HTTP front. Used by the program and, unchanged, by the protocol tests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "server/access_log.hpp"
#include "server/board.hpp"
#include "server/commit_queue.hpp"
#include "server/data_directory_lock.hpp"
#include "server/http_server.hpp"
#include "server/score_service.hpp"
#include "server/serial_worker.hpp"
#include "server/server_settings.hpp"
#include "server/store_opener.hpp"

namespace orchard::server {

class ScoreServer {
 public:
  // Locks the data directory (refusing when another process holds it), opens the store with `openStore`
  // and loads the board. Throws std::runtime_error (or StoreError) saying what failed.
  ScoreServer(ServerSettings settings, const StoreFactory& openStore, AccessLog& log);
  ~ScoreServer();

  // Starts serving; returns the port bound.
  std::uint16_t Start();
  // Graceful stop: stop accepting, answer what is in flight, commit and answer pending posts, close the
  // store. Safe to call more than once.
  void Stop();

  ScoreStore& Store() { return *store_; }
  Board& LiveBoard() { return *board_; }
  CommitQueue& Commits() { return *commits_; }

 private:
  void SweepOrphanPhotos();

  ServerSettings settings_;
  std::filesystem::path dataDir_;
  DataDirectoryLock lock_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<Board> board_;
  std::unique_ptr<CommitQueue> commits_;
  std::unique_ptr<SerialWorker> photos_;
  std::unique_ptr<ScoreService> service_;
  std::unique_ptr<HttpServer> http_;

  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  bool stopping_ = false;
  std::thread sweeper_;
};

}  // namespace orchard::server
