// The whole server assembled: data directory lock, store, board, commit writer, photo queue, HTTP front,
// and a background thread that sweeps orphan photos hourly and, on a store shared with other server
// processes, applies their changes to the board as the store announces them, and about ten times a second
// in case an announcement was lost. Used by the program and, unchanged, by the protocol tests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "server/service/access_log.hpp"
#include "server/board/board.hpp"
#include "server/board/commit_queue.hpp"
#include "server/ops/data_directory_lock.hpp"
#include "server/store/event_store.hpp"
#include "server/http/http_server.hpp"
#include "server/service/score_service.hpp"
#include "server/server_settings.hpp"
#include "server/store_opener.hpp"
#include "server/photos/upload_queue.hpp"

namespace orchard::server {

class ScoreServer {
 public:
  // Locks the data directory (refusing when another process holds it), opens the store with `openStore`
  // and loads the board. Throws std::runtime_error (or StoreError) saying what failed.
  ScoreServer(ServerSettings settings, const StoreFactory& openStore, AccessLog& log);
  ~ScoreServer();

  // Starts serving; returns the port bound.
  std::uint16_t Start();
  // Graceful stop, in seconds whatever clients sent: queued uploads are refused (503) and running photo
  // checks abandoned first, then the HTTP front stops accepting and answers what is in flight, pending
  // posts are committed and answered, and the store is closed. Safe to call more than once.
  void Stop();

  ScoreStore& Store() { return *store_; }
  Board& LiveBoard() { return *board_; }
  CommitQueue& Commits() { return *commits_; }
  UploadQueue& PhotoChecks() { return *photos_; }
  // The event store; null when the score store keeps no events.
  EventStore* Events() { return events_.get(); }

 private:
  void RunBackgroundWork();
  void SweepOrphanPhotos();
  void FollowOtherServers();

  ServerSettings settings_;
  std::filesystem::path dataDir_;
  DataDirectoryLock lock_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<Board> board_;
  std::unique_ptr<CommitQueue> commits_;
  std::unique_ptr<UploadQueue> photos_;
  std::unique_ptr<EventStore> events_;
  std::unique_ptr<ScoreService> service_;
  std::unique_ptr<HttpServer> http_;

  std::optional<std::uint64_t> changeCursor_;  // set when other processes share the store

  std::mutex backgroundMutex_;
  std::condition_variable backgroundWake_;
  bool stopping_ = false;
  bool othersChanged_ = false;  // the store announced another process's commit
  std::thread background_;
};

}  // namespace orchard::server
