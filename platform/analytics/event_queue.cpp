/*
 * Holds undelivered events as rows of an SQLite table whose seq rises with each insert, so the
 * lowest seq is the oldest event. Push adds and trims in one transaction, Oldest leaves the events
 * it returns in place, and Remove deletes them by id once their fate is settled. These three run
 * through guarded(), which on an SqliteError rebuilds the queue in an in-memory database and runs
 * the change again there, so db_ can become another connection in the middle of a call.
 */
#include "platform/analytics/event_queue.hpp"

#include <ctime>

#include "platform/store/sqlite_connection.hpp"
#include "platform/store/store_file_aside.hpp"

namespace orchard {
namespace {

// After a failed change: a transaction SQLite has already ended (a full disk ends it) needs no rollback.
void RollBack(SqliteConnection& db) {
  // Swallowing this error lets the caller's `throw;` pass on the first failure, which is the one
  // guarded() reports.
  try {
    db.execute("ROLLBACK");
  } catch (const SqliteError&) {
  }
}

// Rows are carried as raw text, unparsed; a line that no longer reads as an event is left for
// Oldest to weed out.
struct Pending {
  std::string id;
  std::string line;
};

// What `db` still holds, oldest first; nothing when it cannot be read.
std::vector<Pending> ReadablePending(SqliteConnection* db, std::int64_t& dropped) {
  std::vector<Pending> pending;
  if (db == nullptr) return pending;
  try {
    SqliteStatement select = db->prepare("SELECT id, line FROM pending ORDER BY seq");
    while (select.step()) pending.push_back({select.columnText(0), select.columnText(1)});
    dropped = std::stoll(db->queryText("SELECT value FROM counters WHERE name = 'dropped'"));
  } catch (const SqliteError&) {
    // A read that fails partway gives up the rows already collected, so the empty result sends
    // keepInMemory on to its second reader.
    pending.clear();
  }
  return pending;
}

}  // namespace

EventQueue::EventQueue(const std::filesystem::path& file, LogSink log, std::size_t capacity,
                       std::string folderCannotBeWritten)
    : file_(file), log_(std::move(log)), capacity_(capacity) {
  // db_ is still null on this path, so the events of an existing file can come only from
  // keepInMemory's read-only connection.
  if (!folderCannotBeWritten.empty()) {
    keepInMemory(folderCannotBeWritten, false);
    return;
  }
  try {
    open(file_.string());
  } catch (const SqliteError& error) {
    if (!SqliteReportsDamage(error.code())) {
      keepInMemory(error.what(), true);
      return;
    }
    // The connection has to let go of the file before it is moved aside.
    db_.reset();
    try {
      const std::filesystem::path kept = MoveStoreFileAside(file_, std::time(nullptr));
      log_("analytics: the event queue " + Quoted(file_.string()) + " is damaged (" + error.what() + "); kept as " +
           Quoted(kept.string()) + ", starting an empty queue");
      open(file_.string());
    } catch (const std::runtime_error& failure) {
      keepInMemory(failure.what(), true);
    }
  }
}

// Defined here because the header only forward-declares SqliteConnection, and unique_ptr needs the
// complete type to delete it.
EventQueue::~EventQueue() = default;

void EventQueue::open(const std::string& location) {
  // Assigned before the checks below, so when one of them throws, the connection is still there
  // for keepInMemory to read from.
  db_ = std::make_unique<SqliteConnection>(location);
  db_->setBusyTimeout(2000);
  db_->queryText("SELECT count(*) FROM sqlite_schema");  // a damaged file fails here,
                                                         // before anything writes
  db_->requireWritable();
  db_->queryText("PRAGMA journal_mode=WAL");
  db_->execute("PRAGMA synchronous=FULL");
  db_->execute(
      "CREATE TABLE IF NOT EXISTS pending (seq INTEGER PRIMARY KEY "
      "AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
      "line TEXT NOT NULL)");
  db_->execute(
      "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, "
      "value INTEGER NOT NULL)");
  // The row must exist because addDropped only updates it; OR IGNORE keeps the total of earlier
  // runs when the file is reopened.
  db_->execute("INSERT OR IGNORE INTO counters VALUES ('dropped', 0)");
  db_->queryText("SELECT count(*) FROM pending");  // a damaged file fails here, not at the first push
}

void EventQueue::keepInMemory(const std::string& failure, bool logIt) {
  // The open connection reads best what the file holds (its journal too); a fresh reading one when it cannot.
  std::int64_t dropped = 0;
  // Must come before open(":memory:"), which replaces db_ and with it the way to the old rows.
  std::vector<Pending> pending = ReadablePending(db_.get(), dropped);
  db_.reset();
  if (pending.empty()) {
    try {
      SqliteConnection reader(file_.string(), SqliteConnection::Access::ReadOnly);
      pending = ReadablePending(&reader, dropped);
    } catch (const SqliteError&) {  // no file, or none that reads: an empty queue
    }
  }
  open(":memory:");
  inMemory_ = true;
  SqliteStatement insert = db_->prepare("INSERT OR IGNORE INTO pending (id, line) VALUES (?, ?)");
  for (const Pending& event : pending) {
    insert.bind(1, event.id);
    insert.bind(2, event.line);
    insert.step();
  }
  // The new counter starts at 0, so adding the file's total carries it on: 7 dropped before gives
  // 7 here.
  addDropped(dropped);
  if (logIt)
    log_("analytics: the event queue " + Quoted(file_.string()) + " cannot be written (" + failure +
         "); the file keeps its events for a later run, and this run's queue (" + std::to_string(pending.size()) +
         " events) is kept in memory");
}

// `change` may run twice, the second time against a new db_, so it must fetch db_ itself, build
// its results inside the lambda and leave no half-done transaction behind. Once in memory there is
// nothing further to fall back to, and errors go to the caller.
template <typename Change>
auto EventQueue::guarded(Change change) -> decltype(change()) {
  if (inMemory_) return change();
  try {
    return change();
  } catch (const SqliteError& error) {
    keepInMemory(error.what(), true);
    return change();
  }
}

void EventQueue::Push(const EventRecord& event) {
  guarded([&] {
    // Takes the write lock at the start, so the count below and the trim that follows from it see
    // the same rows.
    db_->execute("BEGIN IMMEDIATE");
    try {
      SqliteStatement insert = db_->prepare("INSERT OR IGNORE INTO pending (id, line) VALUES (?, ?)");
      insert.bind(1, event.id);
      insert.bind(2, EventJson(event).dump());
      insert.step();
      const auto count = static_cast<std::size_t>(std::stoll(db_->queryText("SELECT count(*) FROM pending")));
      // Usually 0 or 1, but more when a file is reopened with a smaller capacity: 101 rows against
      // 5 give 96. The comparison comes first because the unsigned subtraction would wrap below
      // capacity.
      std::int64_t over = count > capacity_ ? static_cast<std::int64_t>(count - capacity_) : 0;
      if (over > 0) {
        SqliteStatement drop = db_->prepare(
            "DELETE FROM pending WHERE seq IN (SELECT seq FROM "
            "pending ORDER BY seq LIMIT ?)");
        drop.bind(1, over);
        drop.step();
        // Inside the transaction, so the counter and the deleted rows commit together or not at
        // all.
        addDropped(over);
      }
      db_->execute("COMMIT");
      if (over > 0)
        log_("analytics: the event queue is full (" + std::to_string(capacity_) + " events waiting); dropped the " +
             std::to_string(over) + " oldest, " + std::to_string(dropped()) + " dropped in all");
    } catch (...) {
      RollBack(*db_);
      throw;
    }
  });
}

std::vector<EventRecord> EventQueue::Oldest(std::size_t count) {
  return guarded([&] {
    std::vector<EventRecord> events;
    std::vector<std::int64_t> unreadable;
    SqliteStatement select = db_->prepare("SELECT seq, line FROM pending ORDER BY seq LIMIT ?");
    select.bind(1, static_cast<std::int64_t>(count));
    while (select.step()) {
      try {
        events.push_back(EventFromJson(nlohmann::json::parse(select.columnText(1))));
      } catch (const std::exception& error) {  // json::parse_error or EventRecordError
        log_(std::string("analytics: a queued event is unreadable and is dropped: ") + error.what());
        // Deleting waits until the select has finished, so the loop does not change the table it
        // is reading. The result can thus be shorter than `count` while more events wait: 100
        // asked with 2 unreadable gives 98.
        unreadable.push_back(select.columnInteger(0));
      }
    }
    for (std::int64_t seq : unreadable) {
      SqliteStatement drop = db_->prepare("DELETE FROM pending WHERE seq = ?");
      drop.bind(1, seq);
      drop.step();
    }
    if (!unreadable.empty()) addDropped(static_cast<std::int64_t>(unreadable.size()));
    return events;
  });
}

void EventQueue::Remove(std::span<const EventRecord> events) {
  guarded([&] {
    db_->execute("BEGIN IMMEDIATE");
    try {
      // Matches by id because a record carries no seq, and seq is numbered anew when the queue
      // moves into memory. An id no longer queued deletes nothing.
      SqliteStatement remove = db_->prepare("DELETE FROM pending WHERE id = ?");
      for (const EventRecord& event : events) {
        remove.bind(1, event.id);
        remove.step();
        remove.reset();
      }
      db_->execute("COMMIT");
    } catch (...) {
      RollBack(*db_);
      throw;
    }
  });
}

std::size_t EventQueue::size() {
  return static_cast<std::size_t>(std::stoll(db_->queryText("SELECT count(*) FROM pending")));
}

// Not wrapped in guarded() itself: Push calls it from within a guarded change.
std::int64_t EventQueue::dropped() {
  return std::stoll(db_->queryText("SELECT value FROM counters WHERE name = 'dropped'"));
}

void EventQueue::addDropped(std::int64_t count) {
  SqliteStatement add = db_->prepare("UPDATE counters SET value = value + ? WHERE name = 'dropped'");
  add.bind(1, count);
  add.step();
}

}  // namespace orchard
