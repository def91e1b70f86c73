/*
 * Keeps records, rise clocks and refusals in scores.db and photos in photos.db, each file with one
 * writing connection behind its own mutex. A batch of posts is one transaction over statements
 * prepared once at start. Photo lookups use a pool of reading connections and so do not wait for
 * the photo writer's mutex. A background thread moves the score WAL into the database file through
 * a connection of its own. Where both mutexes are held together, the score mutex is taken first.
 */
#include "server/store/sqlite/sqlite_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "server/store/photo_names.hpp"
#include "server/store/sqlite/sqlite_event_store.hpp"

namespace orchard::server {
namespace {

// The pause is counted from the end of one checkpoint to the start of the next, so a slow one does
// not cause a backlog.
constexpr auto kCheckpointEvery = std::chrono::milliseconds(200);

// A large page cache: posts touch records all over the table, and the board, not SQLite, serves reads.
constexpr std::string_view kScoreSchema = R"sql(
  PRAGMA journal_mode=WAL;
  PRAGMA synchronous=FULL;
  PRAGMA cache_size=-65536;
  CREATE TABLE IF NOT EXISTS records(
    device TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    weapon INTEGER NOT NULL,
    avatar INTEGER NOT NULL,
    sequence INTEGER NOT NULL,
    name_locked INTEGER NOT NULL DEFAULT 0
  ) WITHOUT ROWID;
  CREATE TABLE IF NOT EXISTS rise_clocks(
    device TEXT PRIMARY KEY,
    started_at INTEGER NOT NULL,
    base_level INTEGER NOT NULL
  ) WITHOUT ROWID;
  CREATE TABLE IF NOT EXISTS refused_posts(
    device TEXT PRIMARY KEY,
    level INTEGER NOT NULL,
    count INTEGER NOT NULL,
    last_at INTEGER NOT NULL
  ) WITHOUT ROWID;
  CREATE TABLE IF NOT EXISTS rise_limit_since(
    only INTEGER PRIMARY KEY CHECK (only = 1),
    since INTEGER NOT NULL
  );
  CREATE TABLE IF NOT EXISTS photo_name_secret(
    only INTEGER PRIMARY KEY CHECK (only = 1),
    secret TEXT NOT NULL
  );
)sql";

// photo_name is UNIQUE, so storing a photo under a name that another device holds fails instead of
// replacing that device's picture. The index on uploaded_at serves the age test of
// RemoveOrphanPhotos.
constexpr std::string_view kPhotoSchema = R"sql(
  PRAGMA journal_mode=WAL;
  PRAGMA synchronous=FULL;
  CREATE TABLE IF NOT EXISTS photos(
    device TEXT PRIMARY KEY,
    photo_name TEXT NOT NULL UNIQUE,
    jpeg BLOB NOT NULL,
    etag TEXT NOT NULL,
    uploaded_at INTEGER NOT NULL
  );
  CREATE INDEX IF NOT EXISTS photos_by_age ON photos(uploaded_at);
)sql";

// Every SET expression reads the row as it was before the update, so the score comparison for the
// sequence sees the old score.
constexpr std::string_view kUpsert = R"sql(
  INSERT INTO records(device, name, score, weapon, avatar, sequence) VALUES(?1, ?2, ?3, ?4, ?5, ?6)
  ON CONFLICT(device) DO UPDATE SET
    name = CASE WHEN name_locked THEN name ELSE excluded.name END,
    weapon = excluded.weapon,
    avatar = excluded.avatar,
    sequence = CASE WHEN excluded.score > score THEN excluded.sequence ELSE sequence END,
    score = max(score, excluded.score)
  RETURNING device, name, score, weapon, avatar, sequence, name_locked
)sql";

// A device's clock starts at its first post under the limit, from the level its record has then (0 for a
// new device). ?1 device, ?2 time.
constexpr std::string_view kStartClock = R"sql(
  INSERT OR IGNORE INTO rise_clocks(device, started_at, base_level)
  VALUES(?1, ?2, coalesce((SELECT score FROM records WHERE device = ?1), 0))
)sql";
// A device whose posts were all refused has a clock but no record. The LEFT JOIN keeps its row,
// and -1 tells "no record" apart from a record at level 0.
constexpr std::string_view kReadClock = R"sql(
  SELECT c.started_at, c.base_level, coalesce(r.score, -1)
  FROM rise_clocks AS c LEFT JOIN records AS r ON r.device = c.device WHERE c.device = ?1
)sql";
// The level and time are those of the latest refusal while the count adds up: refusals at 50 and
// then 40 leave level 40, count 2.
constexpr std::string_view kCountRefusal = R"sql(
  INSERT INTO refused_posts(device, level, count, last_at) VALUES(?1, ?2, 1, ?3)
  ON CONFLICT(device) DO UPDATE SET level = excluded.level, count = count + 1, last_at = excluded.last_at
)sql";
// Records that exist when the limit is first switched on start their clocks then. ?1 time.
constexpr std::string_view kMarkLimitSwitchedOn = R"sql(
  INSERT OR IGNORE INTO rise_limit_since(only, since) VALUES(1, ?1)
)sql";
// Each record's present score becomes its base level, so what was reached before the switch is not
// judged as a rise. Clocks that already exist are kept.
constexpr std::string_view kStartClocksOfRecords = R"sql(
  INSERT OR IGNORE INTO rise_clocks(device, started_at, base_level) SELECT device, ?1, score FROM records
)sql";

// ReadRecord picks columns by position, so this order, the RETURNING list of kUpsert and the
// indexes in ReadRecord must change together.
constexpr std::string_view kRecordColumns = "device, name, score, weapon, avatar, sequence, name_locked";

PlayerRecord ReadRecord(const SqliteStatement& row) {
  return PlayerRecord{row.Text(0),
                      row.Text(1),
                      static_cast<std::int32_t>(row.Int(2)),
                      static_cast<std::int32_t>(row.Int(3)),
                      static_cast<std::int32_t>(row.Int(4)),
                      static_cast<std::uint64_t>(row.Int(5)),
                      row.Int(6) != 0};
}

// SQLite makes a database 0644 and gives its -wal and -shm files the database's mode: an empty file made
// first, owner only, is a valid empty database that keeps all three private.
void CreatePrivately(const std::filesystem::path& file) {
  // Without O_EXCL or O_TRUNC an existing file keeps its content, and its mode as well, since 0600
  // applies only on creation.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("sqlite " + file.string() + ": cannot create it: " + std::strerror(errno));
  ::close(fd);
}

}  // namespace

// A reading connection together with its prepared lookup, used by one thread at a time. The branch
// on the photo name comes first, so with LIMIT 1 the device branch supplies a row only when no
// photo name matched.
struct SqliteStore::PhotoReader {
  PhotoReader(const std::filesystem::path& file, const std::string& vfs)
      : connection(file, vfs, false),
        find(connection,
             "SELECT jpeg, etag FROM photos WHERE photo_name = ?1 "
             "UNION ALL SELECT jpeg, etag FROM photos WHERE device = ?1 LIMIT 1") {}
  // Must stay declared before `find`, which is prepared on it and has to be finalized before it
  // closes.
  SqliteConnection connection;
  SqliteStatement find;
};

SqliteStore::SqliteStore(const std::filesystem::path& directory, bool acceptNewPhotoNames)
    : directory_(directory), acceptNewPhotoNames_(acceptNewPhotoNames) {
  CreatePrivately(directory / "scores.db");
  CreatePrivately(directory / "photos.db");
  scores_ = std::make_unique<SqliteConnection>(directory / "scores.db", scoreProbe_.VfsName(), true);
  scores_->Execute(kScoreSchema);
  // Prepared only after the schema has run, because preparing fails on a table that does not
  // exist.
  upsert_ = std::make_unique<SqliteStatement>(*scores_, kUpsert);
  startClock_ = std::make_unique<SqliteStatement>(*scores_, kStartClock);
  readClock_ = std::make_unique<SqliteStatement>(*scores_, kReadClock);
  countRefusal_ = std::make_unique<SqliteStatement>(*scores_, kCountRefusal);
  SqliteStatement limitSince(*scores_, "SELECT count(*) FROM rise_limit_since");
  limitSince.Step();
  // A row here means that an earlier run already started the clocks of the existing records, so
  // CommitPosts need not go through the whole table again.
  clocksStarted_ = limitSince.Int(0) > 0;
  SqliteStatement maxSequence(*scores_, "SELECT coalesce(max(sequence), 0) FROM records");
  maxSequence.Step();
  // Numbering goes on above the highest stored value: 42 after a maximum of 41, and 1 for an empty
  // table.
  nextSequence_ = static_cast<std::uint64_t>(maxSequence.Int(0)) + 1;

  photos_ = std::make_unique<SqliteConnection>(directory / "photos.db", photoProbe_.VfsName(), true);
  photos_->Execute(kPhotoSchema);
  // Lets RemoveOrphanPhotos test photos against the records in one statement. The path is bound as
  // a parameter, so a quote in the directory name needs no escaping.
  SqliteStatement attach(*photos_, "ATTACH DATABASE ?1 AS scores");
  attach.Bind(1, (directory / "scores.db").string());
  attach.Step();

  // Checkpoints get a connection of their own because the writer's may be used only under
  // scoreMutex_, which would make commits wait for them.
  checkpoints_ = std::make_unique<SqliteConnection>(directory / "scores.db", scoreProbe_.VfsName(), false);
  opened_ = {IdentityOf(directory / "scores.db"), IdentityOf(directory / "photos.db")};
  // Started last: the thread uses checkpoints_, and if a step above threw with the thread already
  // running, destroying the joinable std::thread would end the process.
  checkpointer_ = std::thread([this] { RunCheckpoints(); });
}

SqliteStore::~SqliteStore() {
  {
    // Set under the mutex so that the thread cannot test the flag, miss the notification and then
    // go to sleep. The join that follows keeps the connections alive until the thread is done with
    // them.
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_one();
  if (checkpointer_.joinable()) checkpointer_.join();
}

void SqliteStore::RunCheckpoints() {
  std::unique_lock lock(checkpointMutex_);
  // wait_for returns the predicate's value: false after a quiet 200 ms, which runs a checkpoint,
  // and true once stopping_ is set, which ends the loop.
  while (!checkpointWake_.wait_for(lock, kCheckpointEvery, [this] { return stopping_; })) {
    // Released during the checkpoint so the destructor can set stopping_ meanwhile; the predicate
    // sees it at the next wait, even though the notification has passed.
    lock.unlock();
    try {
      // PASSIVE copies what it can without waiting for readers or writers and leaves the rest to a
      // later round. A failure is only logged, since the commits are already durable in the WAL.
      checkpoints_->Execute("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const StoreError& error) {
      std::cerr << "orchard-score-server: checkpoint failed (retried): " << error.what() << "\n";
    }
    lock.lock();
  }
}

SqliteStore::OpenedFile SqliteStore::IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw StoreError("sqlite: cannot read " + path.string() + " once opened");
  // Device and inode together identify the file itself, whatever its path leads to later.
  return OpenedFile{path, status.st_dev, status.st_ino};
}

std::optional<std::string> SqliteStore::FileFault() const {
  for (const OpenedFile& file : opened_) {
    struct stat status {};
    if (::stat(file.path.c_str(), &status) != 0) return "sqlite: " + file.path.string() + " was deleted under the running server";
    // The open connection keeps the old inode in use, so a new file at the same path cannot have
    // the same number.
    if (status.st_dev != file.device || status.st_ino != file.inode) {
      return "sqlite: " + file.path.string() + " was replaced under the running server";
    }
  }
  return std::nullopt;
}

std::string SqliteStore::Describe() const { return "sqlite " + (directory_ / "scores.db").string(); }

// Looks in scores.db first, then in the secret file, and makes a new secret only when neither has
// one. Whichever is found or made is stored in scores.db, so later calls no longer need the file.
std::string SqliteStore::PhotoNameSecret() {
  std::lock_guard lock(scoreMutex_);
  scores_->Execute("BEGIN IMMEDIATE");  // an operator command starting at the same time agrees on one
  try {
    SqliteStatement kept(*scores_, "SELECT secret FROM photo_name_secret");
    std::string secret = kept.Step() ? kept.Text(0) : std::string();
    if (secret.empty()) {
      std::optional<std::string> fromFile = ReadSecret(directory_ / kPhotoNameSecretFile);
      secret = fromFile ? *std::move(fromFile) : NewPhotoNameSecret();
      SqliteStatement keep(*scores_, "INSERT INTO photo_name_secret(only, secret) VALUES(1, ?1)");
      keep.Bind(1, secret).Step();
    }
    scores_->Execute("COMMIT");
    return secret;
  } catch (...) {
    scores_->ExecuteQuietly("ROLLBACK");
    throw;
  }
}

std::string SqliteStore::NewPhotoNameSecret() {
  // PhotoNameSecret calls this with scoreMutex_ and a write transaction on scores.db held; code
  // that takes both mutexes in the other order could deadlock with it.
  std::lock_guard lock(photoMutex_);
  SqliteStatement count(*photos_, "SELECT count(*) FROM photos");
  count.Step();
  const std::int64_t photos = count.Int(0);
  // Published names are derived from the secret, so a new one would change the name of every
  // stored photo. With no photos there is nothing to change, and a secret is made without asking.
  if (photos > 0 && !acceptNewPhotoNames_) {
    throw StoreError("sqlite " + directory_.string() + ": the photo-name secret is lost: " + std::to_string(photos) +
                     " photos are stored, but neither scores.db nor " + (directory_ / kPhotoNameSecretFile).string() +
                     " holds the secret their published names were made with. Restore " +
                     std::string(kPhotoNameSecretFile) + " (or scores.db) from the backup it came with and start "
                     "again; or start once with --accept-new-photo-names yes to make a new secret, which gives "
                     "every photo a new address");
  }
  std::string secret = NewSecret();
  if (photos > 0) {
    const PhotoNamer namer(secret);
    // The devices are collected before the first update, so the scan does not run over a table
    // that is being changed.
    std::vector<std::string> devices;
    SqliteStatement all(*photos_, "SELECT device FROM photos");
    while (all.Step()) devices.push_back(all.Text(0));
    SqliteStatement rename(*photos_, "UPDATE photos SET photo_name = ?2 WHERE device = ?1");
    // Deferred: an immediate transaction would also lock the attached scores.db, which the caller holds.
    photos_->Execute("BEGIN");
    try {
      for (const std::string& device : devices) {
        rename.Bind(1, device).Bind(2, namer.NameFor(device)).Step();
        rename.Reset();
      }
      photos_->Execute("COMMIT");
    } catch (...) {
      photos_->ExecuteQuietly("ROLLBACK");
      throw;
    }
    std::cerr << "orchard-score-server: a new photo-name secret: " << photos << " photos have new addresses\n";
  }
  return secret;
}

// The span points into a buffer that is reused for the next page, so `page` must copy what it
// wants to keep. It runs with scoreMutex_ held, so commits wait until the scan is over. 10000
// records arrive as pages of 4096, 4096 and 1808.
void SqliteStore::LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) {
  constexpr std::size_t kPageRows = 4096;
  std::lock_guard lock(scoreMutex_);
  // The scan goes through a small page cache: the writer's large one is for commits, and would otherwise
  // be left holding most of the table once the board is built.
  SqliteStatement cacheSize(*scores_, "PRAGMA cache_size");
  // A negative cache_size is in KiB: the schema's -65536 is 64 MiB and the scan's -2048 is 2 MiB.
  // The old value is read back, with SQLite's default of -2000 as the fallback.
  const std::string restore = "PRAGMA cache_size=" + std::to_string(cacheSize.Step() ? cacheSize.Int(0) : -2000);
  scores_->Execute("PRAGMA cache_size=-2048");
  try {
    SqliteStatement all(*scores_, "SELECT " + std::string(kRecordColumns) + " FROM records");
    std::vector<PlayerRecord> records;
    records.reserve(kPageRows);
    while (all.Step()) {
      records.push_back(ReadRecord(all));
      if (records.size() == kPageRows) {
        page(records);
        records.clear();
      }
    }
    if (!records.empty()) page(records);
  } catch (...) {
    // Restored quietly so that the error that stopped the scan is the one the caller sees.
    scores_->ExecuteQuietly(restore);
    throw;
  }
  scores_->Execute(restore);
}

std::size_t SqliteStore::RecordCountHint() {
  std::lock_guard lock(scoreMutex_);
  SqliteStatement count(*scores_, "SELECT count(*) FROM records");
  return count.Step() ? static_cast<std::size_t>(count.Int(0)) : 0;
}

// Returns the allowed level when the post is refused and nothing when it may be stored. It runs
// inside the transaction of CommitPosts, so a clock started or a refusal counted here is undone if
// the batch fails.
std::optional<std::int32_t> SqliteStore::RefusedByLimit(const ScorePost& post, const RiseLimit& limit) {
  // Does nothing for a device that already has a clock, so the start time and base level stay
  // those of the first time.
  startClock_->Bind(1, post.device).Bind(2, post.postedAtUnix).Step();
  startClock_->Reset();
  readClock_->Bind(1, post.device);
  if (!readClock_->Step()) scores_->Fail("the rise clock just started is missing");
  const RiseClock clock{readClock_->Int(0), static_cast<std::int32_t>(readClock_->Int(1))};
  const std::int64_t recordLevel = readClock_->Int(2);
  // The columns can be read only while the statement is on its row, so the values are copied out
  // before this.
  readClock_->Reset();
  const std::int32_t allowed = HighestLevelAllowed(limit, clock, post.postedAtUnix);
  // A post at or below the record's level cannot raise it and passes whatever the clock says. With
  // the record at 30 and 25 allowed, a post of 28 is stored, while one of 31 is refused and 25
  // returned.
  if (post.score <= recordLevel || post.score <= allowed) return std::nullopt;
  countRefusal_->Bind(1, post.device).Bind(2, std::int64_t{post.score}).Bind(3, post.postedAtUnix).Step();
  countRefusal_->Reset();
  return allowed;
}

std::vector<PostResult> SqliteStore::CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) {
  std::lock_guard lock(scoreMutex_);
  std::vector<PostResult> results;
  results.reserve(posts.size());
  scores_->Execute("BEGIN IMMEDIATE");
  try {
    // True only for the first batch with posts while the limit is on. The mark and the clocks are
    // written in the same transaction as the posts, so either both are kept or neither is.
    const bool startsClocks = limit.On() && !clocksStarted_ && !posts.empty();
    if (startsClocks) {
      SqliteStatement since(*scores_, kMarkLimitSwitchedOn);
      since.Bind(1, posts.front().postedAtUnix).Step();
      SqliteStatement records(*scores_, kStartClocksOfRecords);
      records.Bind(1, posts.front().postedAtUnix).Step();
    }
    for (const ScorePost& post : posts) {
      if (limit.On()) {
        // Judged one post at a time within the transaction, so a later post of the same device is
        // compared with the score an earlier one has just stored.
        if (const std::optional<std::int32_t> allowed = RefusedByLimit(post, limit)) {
          results.push_back(PostResult{std::nullopt, *allowed});
          continue;
        }
      }
      upsert_->Bind(1, post.device).Bind(2, post.name).Bind(3, std::int64_t{post.score});
      upsert_->Bind(4, std::int64_t{post.weapon}).Bind(5, std::int64_t{post.avatar});
      // Each post that reaches the upsert uses up a number, even when the score does not rise or
      // the batch is rolled back; gaps do no harm, since only the order counts. A record on score
      // 50, sequence 7, takes a post of 60 carrying 12 and moves to sequence 12; a second post of
      // 60 carrying 13 leaves it at 12.
      upsert_->Bind(6, static_cast<std::int64_t>(nextSequence_++));
      if (!upsert_->Step()) scores_->Fail("upsert returned no row");
      results.push_back(PostResult{ReadRecord(*upsert_), 0});
      // The device is the key, so there is no second row; stepping on lets the statement finish
      // before it is reset.
      while (upsert_->Step()) {
      }
      upsert_->Reset();
    }
    scores_->Execute("COMMIT");
    // Set only after the commit: if the batch fails, the next one has to start the clocks again.
    if (startsClocks) clocksStarted_ = true;
  } catch (...) {
    // An exception can leave any of these kept statements partly run or bound, and the next batch
    // could not bind it then.
    upsert_->Reset();
    startClock_->Reset();
    readClock_->Reset();
    countRefusal_->Reset();
    scores_->ExecuteQuietly("ROLLBACK");
    throw;
  }
  return results;
}

std::vector<RefusedDevice> SqliteStore::RefusedPosts() {
  std::lock_guard lock(scoreMutex_);
  SqliteStatement all(*scores_,
                      "SELECT f.device, coalesce(r.score, -1), f.level, f.count, f.last_at FROM refused_posts AS f "
                      "LEFT JOIN records AS r ON r.device = f.device ORDER BY f.last_at DESC, f.device");
  std::vector<RefusedDevice> refused;
  while (all.Step()) {
    // The query gives -1 for a device without a record, which becomes an empty acceptedLevel.
    const std::int64_t accepted = all.Int(1);
    refused.push_back(RefusedDevice{all.Text(0),
                                    accepted < 0 ? std::nullopt : std::optional(static_cast<std::int32_t>(accepted)),
                                    static_cast<std::int32_t>(all.Int(2)), all.Int(3), all.Int(4)});
  }
  return refused;
}

void SqliteStore::PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                           std::int64_t uploadedAtUnix) {
  std::lock_guard lock(photoMutex_);
  SqliteStatement put(*photos_,
                      "INSERT INTO photos(device, photo_name, jpeg, etag, uploaded_at) VALUES(?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(device) DO UPDATE SET photo_name = excluded.photo_name, jpeg = excluded.jpeg, "
                      "etag = excluded.etag, uploaded_at = excluded.uploaded_at");
  put.Bind(1, device).Bind(2, photoName).BindBlob(3, photo.jpeg).Bind(4, photo.etag).Bind(5, uploadedAtUnix);
  // With no transaction open, the statement commits by itself, so under synchronous=FULL the photo
  // is on disk when this returns.
  put.Step();
}

std::unique_ptr<SqliteStore::PhotoReader> SqliteStore::TakeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      auto reader = std::move(readers_.back());
      readers_.pop_back();
      return reader;
    }
  }
  // Opened outside the lock, so other lookups can use the pool meanwhile. The pool grows only when
  // its readers are all in use.
  return std::make_unique<PhotoReader>(directory_ / "photos.db", photoProbe_.VfsName());
}

void SqliteStore::ReturnReader(std::unique_ptr<PhotoReader> reader) {
  // Ends the read before the reader is pooled: an idle reader with an open read would hold on to
  // an old snapshot and keep checkpoints from resetting the photo WAL.
  reader->find.Reset();
  std::lock_guard lock(readersMutex_);
  readers_.push_back(std::move(reader));
}

std::optional<StoredPhoto> SqliteStore::FindPhoto(std::string_view baseName) {
  std::unique_ptr<PhotoReader> reader = TakeReader();
  reader->find.Bind(1, baseName);
  std::optional<StoredPhoto> photo;
  // If this throws, the reader is closed during unwinding instead of going back to the pool.
  if (reader->find.Step()) photo = StoredPhoto{reader->find.Text(0), reader->find.Text(1)};
  ReturnReader(std::move(reader));
  return photo;
}

std::size_t SqliteStore::RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) {
  std::lock_guard lock(photoMutex_);
  // The age test is strict: with a limit of 1000, a photo from 999 without a record goes and one
  // from 1000 stays.
  SqliteStatement remove(*photos_,
                         "DELETE FROM photos WHERE uploaded_at < ?1 AND NOT EXISTS "
                         "(SELECT 1 FROM scores.records AS r WHERE r.device = photos.device)");
  remove.Bind(1, uploadedBeforeUnix);
  remove.Step();
  return static_cast<std::size_t>(sqlite3_changes(photos_->Handle()));
}

std::optional<RemovedPlayer> SqliteStore::RemovePlayer(std::string_view device) {
  bool removed = false;
  {
    std::lock_guard lock(scoreMutex_);
    for (const char* table : {"records", "rise_clocks", "refused_posts"}) {
      SqliteStatement remove(*scores_, "DELETE FROM " + std::string(table) + " WHERE device = ?1");
      remove.Bind(1, device);
      remove.Step();
      // The delete has already run at this point; the short circuit skips only the count once an
      // earlier table had a row.
      removed = removed || sqlite3_changes(scores_->Handle()) > 0;
    }
  }
  std::lock_guard lock(photoMutex_);
  SqliteStatement remove(*photos_, "DELETE FROM photos WHERE device = ?1");
  remove.Bind(1, device);
  remove.Step();
  // A device known only by a photo, a clock or a refused post still counts as removed. The change
  // number stays 0, as elsewhere in this store.
  if (!removed && sqlite3_changes(photos_->Handle()) == 0) return std::nullopt;
  return RemovedPlayer{std::string(device)};
}

std::optional<PlayerRecord> SqliteStore::ResetAndLockName(std::string_view device, std::string_view name) {
  std::lock_guard lock(scoreMutex_);
  SqliteStatement reset(*scores_, "UPDATE records SET name = ?2, name_locked = 1 WHERE device = ?1 RETURNING " +
                                      std::string(kRecordColumns));
  reset.Bind(1, device).Bind(2, name);
  // RETURNING gives the row after the update, and no row means that the device has no record. The
  // flag set here is what makes kUpsert keep the name on later posts.
  if (!reset.Step()) return std::nullopt;
  PlayerRecord record = ReadRecord(reset);
  // The update commits when the statement finishes, so stepping to the end makes a failed commit
  // throw here instead of returning a record that was not kept.
  while (reset.Step()) {
  }
  return record;
}

// Events in a file of their own, so an event batch never holds up a score commit.
std::unique_ptr<EventStore> SqliteStore::OpenEventStore() {
  // Made owner-only before SQLite opens it, like the two files in the constructor.
  CreatePrivately(directory_ / "events.db");
  return std::make_unique<SqliteEventStore>(directory_ / "events.db");
}

}  // namespace orchard::server
