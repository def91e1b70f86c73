/*
 * Builds the server's parts in the order they depend on each other, runs one background thread
 * beside the HTTP front, and takes everything down users first. The store is opened before the
 * board, the commit queue and the service, which all draw on it. The background thread sweeps
 * orphan photos and, when a change cursor exists, brings other processes' commits onto the board.
 * The mutex guards only the two flags that wake that thread, not the work it does.
 */
#include "server/score_server.hpp"

#include <chrono>
#include <iostream>

namespace orchard::server {

// Members are initialised in declaration order: the directory is resolved from settings_, not from
// the moved-from parameter, and the lock is taken before the store is opened.
ScoreServer::ScoreServer(ServerSettings settings, const StoreFactory& openStore, AccessLog& log)
    : settings_(std::move(settings)), dataDir_(ResolveDataDir(settings_)), lock_(dataDir_) {
  store_ = openStore(settings_, dataDir_);
  changeCursor_ = store_->ChangeCursor();  // before the load, so nothing committed meanwhile is missed
  board_ = std::make_unique<Board>(PhotoNamer(store_->PhotoNameSecret()));
  board_->LoadFrom(*store_);
  commits_ = std::make_unique<CommitQueue>(*store_, *board_, settings_.maxPendingPosts, settings_.maxBatch,
                                           settings_.service.riseLimit);
  photos_ = std::make_unique<UploadQueue>(settings_.uploads);
  events_ = store_->OpenEventStore();
  // The token goes into a copy, so settings_ itself never holds it.
  ServiceSettings service = settings_.service;
  service.adminToken = ReadOrCreateSecret(dataDir_ / "admin-token");
  service_ = std::make_unique<ScoreService>(std::move(service), *store_, *board_, *commits_, *photos_, events_.get());
  log.NamePhotosIn(service_->PhotoFolder(), board_->Namer());
  http_ = std::make_unique<HttpServer>(settings_.http, *service_, log);
}

ScoreServer::~ScoreServer() { Stop(); }

std::uint16_t ScoreServer::Start() {
  const std::uint16_t port = http_->Start();
  // Here rather than at construction: Stop closes the store, and with it this wake-up, before the members
  // it touches go.
  if (changeCursor_) {
    // The flag is set under the mutex, so an announcement cannot slip in between the waiting
    // thread's check and its sleep.
    store_->WakeOnOthersChanges([this] {
      {
        std::lock_guard lock(backgroundMutex_);
        othersChanged_ = true;
      }
      backgroundWake_.notify_all();
    });
  }
  background_ = std::thread([this] { RunBackgroundWork(); });
  return port;
}

void ScoreServer::Stop() {
  // http_ is reset below, so a null pointer means an earlier call has already finished the work.
  if (!http_) return;
  // An upload's check may take seconds of CPU: the uploads go first, so that nothing waits on them.
  photos_->Stop();
  http_->Shutdown();  // every request in flight, posts included, has been answered when this returns
  commits_->Stop();
  {
    std::lock_guard lock(backgroundMutex_);
    stopping_ = true;
  }
  backgroundWake_.notify_all();
  // Not joinable when Start was never called.
  if (background_.joinable()) background_.join();
  // Each object goes before those it refers to: the HTTP front before the service, the service
  // before the queues, the store last.
  http_.reset();
  service_.reset();
  events_.reset();
  photos_.reset();
  commits_.reset();
  store_.reset();
}

// The mutex is released during the sweep and the follow, so an announcement can be recorded
// meanwhile. The first sweep runs at once, since nextSweep starts as the current time.
void ScoreServer::RunBackgroundWork() {
  constexpr auto kFollowEvery = std::chrono::milliseconds(100);
  auto nextSweep = std::chrono::steady_clock::now();
  std::unique_lock lock(backgroundMutex_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    lock.unlock();
    if (now >= nextSweep) {
      SweepOrphanPhotos();
      nextSweep = now + settings_.orphanSweepInterval;
    }
    if (changeCursor_) FollowOtherServers();
    lock.lock();
    const auto wakeAt = changeCursor_ ? std::min(nextSweep, std::chrono::steady_clock::now() + kFollowEvery) : nextSweep;
    backgroundWake_.wait_until(lock, wakeAt, [this] { return stopping_ || othersChanged_; });
    // Cleared under the lock before the next follow. An announcement arriving during that follow
    // sets it again, and the next wait then returns at once.
    othersChanged_ = false;
  }
}

void ScoreServer::SweepOrphanPhotos() {
  const auto cutoff = std::chrono::system_clock::now() - settings_.orphanPhotoAge;
  try {
    const std::size_t removed = store_->RemoveOrphanPhotos(
        std::chrono::duration_cast<std::chrono::seconds>(cutoff.time_since_epoch()).count());
    if (removed > 0) std::cerr << "orchard-score-server: removed " << removed << " photos without a record\n";
  } catch (const StoreError& error) {
    std::cerr << "orchard-score-server: orphan photo sweep failed: " << error.what() << "\n";
  }
}

void ScoreServer::FollowOtherServers() {
  try {
    BoardChanges changes = store_->ChangesSince(*changeCursor_);
    board_->ApplyChanges(changes);
    // Moves on only after the changes are applied, so a StoreError before this leaves the old
    // cursor and the next round asks for the same changes again.
    changeCursor_ = changes.cursor;
  } catch (const StoreError& error) {
    std::cerr << "orchard-score-server: following other servers failed (retried): " << error.what() << "\n";
  }
}

}  // namespace orchard::server
