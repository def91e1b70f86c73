#include "server/score_server.hpp"

#include <chrono>
#include <iostream>

namespace orchard::server {

ScoreServer::ScoreServer(ServerSettings settings, const StoreFactory& openStore, AccessLog& log)
    : settings_(std::move(settings)), dataDir_(ResolveDataDir(settings_)), lock_(dataDir_) {
  store_ = openStore(settings_, dataDir_);
  board_ = std::make_unique<Board>(PhotoNamer::FromSecretFile(dataDir_ / "photo-name-secret"));
  board_->Load(store_->LoadBoard());
  commits_ = std::make_unique<CommitQueue>(*store_, *board_, settings_.maxPendingPosts, settings_.maxBatch);
  photos_ = std::make_unique<SerialWorker>(settings_.maxPendingUploads);
  service_ = std::make_unique<ScoreService>(settings_.service, *store_, *board_, *commits_, *photos_);
  http_ = std::make_unique<HttpServer>(settings_.http, *service_, log);
}

ScoreServer::~ScoreServer() { Stop(); }

std::uint16_t ScoreServer::Start() {
  const std::uint16_t port = http_->Start();
  sweeper_ = std::thread([this] { SweepOrphanPhotos(); });
  return port;
}

void ScoreServer::Stop() {
  if (!http_) return;
  http_->Shutdown();  // every request in flight, posts included, has been answered when this returns
  commits_->Stop();
  photos_->Stop();
  {
    std::lock_guard lock(sweepMutex_);
    stopping_ = true;
  }
  sweepWake_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
  http_.reset();
  service_.reset();
  photos_.reset();
  commits_.reset();
  store_.reset();
}

void ScoreServer::SweepOrphanPhotos() {
  std::unique_lock lock(sweepMutex_);
  while (!stopping_) {
    lock.unlock();
    const auto cutoff = std::chrono::system_clock::now() - settings_.orphanPhotoAge;
    try {
      const std::size_t removed = store_->RemoveOrphanPhotos(
          std::chrono::duration_cast<std::chrono::seconds>(cutoff.time_since_epoch()).count());
      if (removed > 0) std::cerr << "orchard-score-server: removed " << removed << " photos without a record\n";
    } catch (const StoreError& error) {
      std::cerr << "orchard-score-server: orphan photo sweep failed: " << error.what() << "\n";
    }
    lock.lock();
    sweepWake_.wait_for(lock, settings_.orphanSweepInterval, [this] { return stopping_; });
  }
}

}  // namespace orchard::server
