// The durable side of the score server: the interface every store (embedded SQLite, PostgreSQL) implements.
//
// The server keeps the board in memory and changes it only from what a store returns after a commit, so a
// store owns three things the board cannot decide on its own: the merge rule applied under concurrency, the
// sequence numbers that order ties, and durability. Photos live beside the records, in the same store.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/event_store.hpp"
#include "server/store/rise_limit.hpp"

namespace orchard::server {

// One validated "PostScore.php" request. Every field has already passed validation: `device` is 1-128
// characters of [A-Za-z0-9._-], `name` is a cleaned name, the numbers are within their configured ranges
// and `avatar` is already clamped (0 for the own photo).
struct ScorePost {
  std::string device;
  std::string name;
  std::int32_t score = 0;
  std::int32_t weapon = 0;
  std::int32_t avatar = 0;
  std::int64_t postedAtUnix = 0;  // when the server took the post: what the rise limit judges it by
};

// A player's record as the store holds it (one per device).
struct PlayerRecord {
  std::string device;
  std::string name;
  std::int32_t score = 0;
  std::int32_t weapon = 0;
  std::int32_t avatar = 0;
  // Orders players on the same score: smaller means reached that score earlier. Unique within a store and
  // increasing across commits; it changes only when the record is created or its score rises.
  std::uint64_t sequence = 0;
  // Set by an operator's name reset: later posts keep `name` as it is.
  bool nameLocked = false;
  // The store's number of the change that made this state of the record: of two states of one record,
  // the one with the larger number is the newer. A store that only one process uses leaves it 0 (its
  // results reach the board in commit order anyway).
  std::uint64_t change = 0;

  bool operator==(const PlayerRecord&) const = default;
};

// A player an operator removed, and the store's number of that change (ordered as PlayerRecord::change).
struct RemovedPlayer {
  std::string device;
  std::uint64_t change = 0;

  bool operator==(const RemovedPlayer&) const = default;
};

// What became of one post of CommitPosts.
struct PostResult {
  std::optional<PlayerRecord> record;  // the record right after the post; nothing when the rise limit refused it
  std::int32_t allowedLevel = 0;       // refused: the highest level the device could hold at the post's time
};

// A device whose posts the rise limit refused, for the operator.
struct RefusedDevice {
  std::string device;
  std::optional<std::int32_t> acceptedLevel;  // the record's level; nothing when no post was ever stored
  std::int32_t refusedLevel = 0;              // the level of the latest refused post
  std::int64_t refusedCount = 0;
  std::int64_t lastRefusedAtUnix = 0;

  bool operator==(const RefusedDevice&) const = default;
};

// A stored photo: the re-encoded JPEG bytes and a strong entity tag (quoted, as sent in `ETag`).
struct StoredPhoto {
  std::string jpeg;
  std::string etag;
};

// Thrown by every store operation that failed (I/O error, disk full, lost connection). The message names the
// store and the operation. Nothing of the failed operation is visible afterwards.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A store file that SQLite reports damaged (not a database, malformed): the server exits with
// kExitStoreDamaged, so that the game that started it can set the files aside and start it afresh.
class StoreDamaged : public StoreError {
 public:
  using StoreError::StoreError;
};

inline constexpr int kExitStoreDamaged = 3;

// What other server processes changed on a shared store since a cursor (see ScoreStore::ChangesSince).
struct BoardChanges {
  std::vector<PlayerRecord> changed;  // records as they stand now, created or changed
  std::vector<RemovedPlayer> removed;  // records that were removed
  std::uint64_t cursor = 0;           // pass to the next call
};

// Thread safety: `CommitPosts` runs on at most `ConcurrentCommits()` threads at once, never with posts of one
// device in two calls at the same time; every other operation may be called from any thread at the same
// time as `CommitPosts` and as each other.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // A short description for logs and `/healthz` ("sqlite /path/scores.db"); never holds a password.
  virtual std::string Describe() const = 0;

  // The secret photo names are made with (PhotoNamer): the same for every server process over this store
  // and kept for good, so field 5 of "GetScore.php" and the stored photos' names do not depend on which
  // process answers, nor change across restarts. Made on the first call (several processes starting at once
  // agree on one). Never to be logged or shown.
  virtual std::string PhotoNameSecret() = 0;

  // Every record, in no particular order, handed to `page` a page at a time as the store reads them, so
  // that the board is built without a copy of all of it. Called once at start to build the board.
  virtual void LoadBoardPages(const std::function<void(std::span<const PlayerRecord>)>& page) = 0;
  // About how many records LoadBoardPages hands over, for the board to reserve room up front: cheap to
  // get, and may be off either way (0 when the store cannot tell).
  virtual std::size_t RecordCountHint() = 0;
  // Every record at once, for tools and tests.
  std::vector<PlayerRecord> LoadBoard() {
    std::vector<PlayerRecord> records;
    LoadBoardPages([&](std::span<const PlayerRecord> page) { records.insert(records.end(), page.begin(), page.end()); });
    return records;
  }

  // Applies `posts` in order, all in one transaction, and returns only once that transaction is durable
  // (on disk, or acknowledged by the database server). Returns, for each post in the same order, the record
  // as it stands right after that post. The merge rule for a post on an existing record:
  //   - score becomes max(old score, posted score); `sequence` gets a new value only when the score rises;
  //   - weapon and avatar always follow the post; name follows it unless `nameLocked`.
  // A new device gets the posted values and a new sequence. Several posts for one device in one call, or
  // in concurrent calls from other server processes sharing the store, must never lower a score.
  // With `limit` on, a post above both the record's level and the level its device may hold at the post's
  // time (rise_limit.hpp) is refused instead: the record stays as it was, and the refusal is counted for
  // RefusedPosts. The clocks live in the store, so every process over it decides alike; the first commit
  // with the limit on starts the clock of every record that has none. With the limit off clocks are
  // neither read nor started.
  // Throws StoreError when the commit failed; then none of the posts is stored.
  // Calls running at once may end in any order; the records they return carry `change` numbers that order
  // them, or their devices are disjoint.
  virtual std::vector<PostResult> CommitPosts(std::span<const ScorePost> posts, const RiseLimit& limit) = 0;
  // How many CommitPosts calls may run at once (on distinct devices): more than 1 lets a batch be sent
  // while earlier ones wait for their sync. 1 for a store with a single writer.
  virtual std::size_t ConcurrentCommits() const = 0;
  // The same with the limit off, returning the records (for tools and tests that fill a store).
  std::vector<PlayerRecord> CommitPostsWithoutLimit(std::span<const ScorePost> posts) {
    std::vector<PlayerRecord> records;
    for (PostResult& result : CommitPosts(posts, RiseLimit{})) records.push_back(*std::move(result.record));
    return records;
  }

  // Every device with refused posts, most recently refused first.
  virtual std::vector<RefusedDevice> RefusedPosts() = 0;

  // Stores (or replaces) the photo of `device`, reachable afterwards under both `device` and `photoName`.
  // `uploadedAtUnix` (seconds) lets `RemoveOrphanPhotos` age photos that never got a record. Durable on return.
  virtual void PutPhoto(std::string_view device, std::string_view photoName, const StoredPhoto& photo,
                        std::int64_t uploadedAtUnix) = 0;

  // The photo whose photo name is `baseName`, else the photo of the device `baseName`, else nothing.
  // The photo name is looked up first so that a device id chosen to equal someone's photo name cannot
  // take over that player's picture.
  virtual std::optional<StoredPhoto> FindPhoto(std::string_view baseName) = 0;

  // Removes the photos uploaded before `uploadedBeforeUnix` whose device has no record; returns how many.
  virtual std::size_t RemoveOrphanPhotos(std::int64_t uploadedBeforeUnix) = 0;

  // For a store that several server processes share (PostgreSQL behind a load balancer): each process's
  // board follows the others' commits through these two calls. `ChangeCursor` is called once, before
  // `LoadBoard`, and returns the position to follow from, or nothing for a store that only one process
  // uses (then `ChangesSince` is never called). `ChangesSince(cursor)` returns every record created,
  // changed or removed after `cursor` and a new cursor; the server calls it about ten times a second and
  // applies the result to its board. A record may come back that this process committed itself, and the
  // result may reach the board after a newer result of this process's own commit: the board keeps the state
  // with the larger `change`, so a store must number every change of a record (and every removal) in the
  // order the changes were made.
  virtual std::optional<std::uint64_t> ChangeCursor() { return std::nullopt; }
  virtual BoardChanges ChangesSince(std::uint64_t cursor) { return BoardChanges{{}, {}, cursor}; }
  // Has `wake` called (from a thread of the store's) soon after another process commits a change, so the
  // server follows at once instead of at its next poll; a store may call it spuriously, or not at all.
  // Called at most once, before the first `ChangesSince`; `wake` must outlive the store's use.
  virtual void WakeOnOthersChanges(std::function<void()> /*wake*/) {}

  // Operator commands. `RemovePlayer` deletes the record, the photo, the rise clock and the refused
  // posts of `device`; nothing when none of them existed.
  virtual std::optional<RemovedPlayer> RemovePlayer(std::string_view device) = 0;
  // Sets the name of `device` to `name` and locks it against later posts; the record after the change, or
  // nothing for an unknown device.
  virtual std::optional<PlayerRecord> ResetAndLockName(std::string_view device, std::string_view name) = 0;

  // Set when a file the store has open was deleted or replaced under it (an operator's `rm`): what it
  // commits then goes into a file no one will open again. Checked on each health probe and before each
  // commit batch; nothing for a store with no files of its own.
  virtual std::optional<std::string> FileFault() const { return std::nullopt; }

  // The store of the game's analytics events that lives beside this one (event_store.hpp), opened anew on
  // each call; nothing for a store that keeps no events (then the events path answers 404).
  virtual std::unique_ptr<EventStore> OpenEventStore() { return nullptr; }
};

}  // namespace orchard::server
