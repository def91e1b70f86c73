// The embedded store: records in "<dir>/scores.db", photos in "<dir>/photos.db" (a file of its own so an
// upload never holds up a score commit). Both in WAL mode with synchronous=FULL: a commit is on disk when
// it returns, and both are created mode 0600 (they hold device ids). The photo-name secret is kept in
// scores.db, so a backup of the databases carries it; a data directory from before that keeps it in the
// file "<dir>/photo-name-secret", which is adopted on the first start and not read afterwards.
// The caller keeps a second process off the directory (DataDirectoryLock).
// A thread of the store's own checkpoints the score database (passive checkpoints, which never block the
// writer), so the writer's own automatic checkpoint finds little left to copy and a commit rarely waits
// for one; the writer's checkpoint still bounds the log, which passive ones alone cannot under steady load.
#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/score_store.hpp"
#include "server/store/sqlite/sqlite_connection.hpp"
#include "server/store/sqlite/sync_probe.hpp"

namespace orchard::server {

class SqliteStore final : public ScoreStore {
 public:
  // Opens or creates both databases in `directory` (which must exist). Throws StoreError.
  // `acceptNewPhotoNames`: see PhotoNameSecret.
  explicit SqliteStore(const std::filesystem::path& directory, bool acceptNewPhotoNames = false);
  ~SqliteStore() override;

  std::string Describe() const override;
  // Throws StoreError saying how to restore it when photos are stored but the secret their names were made
  // with is neither in scores.db nor in the file: a new one would unpublish every photo. With
  // `acceptNewPhotoNames` a new secret is made instead and the stored photos are renamed with it.
  std::string PhotoNameSecret() override;
  void LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) override;
  std::size_t RecordCountHint() override;
  std::vector<PostResult> CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) override;
  std::size_t ConcurrentCommits() const override { return 1; }  // SQLite has one writer at a time
  std::vector<RefusedDevice> RefusedPosts() override;
  void PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                std::int64_t uploadedAtUnix) override;
  std::optional<StoredPhoto> FindPhoto(std::string_view baseName) override;
  std::size_t RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) override;
  std::optional<RemovedPlayer> RemovePlayer(std::string_view device) override;
  std::optional<PlayerRecord> ResetAndLockName(std::string_view device, std::string_view name) override;
  std::unique_ptr<EventStore> OpenEventStore() override;
  std::optional<std::string> FileFault() const override;

  // Counts the syncs of the score database (and can make them fail), for tests and `/healthz`.
  SyncProbe& ScoreSyncs() { return scoreProbe_; }

 private:
  struct PhotoReader;
  void RunCheckpoints();
  std::unique_ptr<PhotoReader> TakeReader();
  void ReturnReader(std::unique_ptr<PhotoReader> reader);

  std::string NewPhotoNameSecret();
  // Starts the device's clock when it has none; the level it may hold now when `post` is above it.
  std::optional<std::int32_t> RefusedByLimit(const ScorePost& post, const RiseLimit& limit);

  // A database file and the identity (device, inode) it had when it was opened.
  struct OpenedFile {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
  };
  static OpenedFile IdentityOf(const std::filesystem::path& path);

  std::filesystem::path directory_;
  std::vector<OpenedFile> opened_;
  bool acceptNewPhotoNames_ = false;
  SyncProbe scoreProbe_;
  SyncProbe photoProbe_;

  std::mutex scoreMutex_;  // the score connection: the writer thread and operator commands
  std::unique_ptr<SqliteConnection> scores_;
  std::unique_ptr<SqliteStatement> upsert_;
  std::unique_ptr<SqliteStatement> startClock_;
  std::unique_ptr<SqliteStatement> readClock_;
  std::unique_ptr<SqliteStatement> countRefusal_;
  // The limit has been on: the records of that time have clocks (one made while the limit is off starts
  // its clock at its first post under it).
  bool clocksStarted_ = false;
  std::uint64_t nextSequence_ = 1;

  std::mutex photoMutex_;  // the photo writing connection
  std::unique_ptr<SqliteConnection> photos_;

  std::mutex readersMutex_;
  std::vector<std::unique_ptr<PhotoReader>> readers_;

  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::unique_ptr<SqliteConnection> checkpoints_;
  std::thread checkpointer_;
};

}  // namespace orchard::server
