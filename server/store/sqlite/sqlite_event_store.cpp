/*
 * Stores analytics events in one SQLite table and reduces them to a summary per day. The
 * operations share one connection and so take the same mutex. A batch is one transaction, and an
 * event whose id is already stored is skipped, so sending a batch again adds nothing twice.
 */
#include "server/store/sqlite/sqlite_event_store.hpp"

#include <sqlite3.h>

namespace orchard::server {
namespace {

constexpr std::string_view kEventSchema = R"sql(
  PRAGMA journal_mode=WAL;
  PRAGMA synchronous=FULL;
  CREATE TABLE IF NOT EXISTS analytics_events(
    id TEXT PRIMARY KEY,
    player TEXT NOT NULL,
    day TEXT NOT NULL,
    time TEXT NOT NULL,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    status TEXT,
    score INTEGER,
    level INTEGER
  );
  CREATE INDEX IF NOT EXISTS analytics_events_by_player ON analytics_events(player);
  CREATE INDEX IF NOT EXISTS analytics_events_by_day ON analytics_events(day);
)sql";

void BindOptional(SqliteStatement& statement, int index, const auto& value) {
  // An empty optional is left unbound and so stored as NULL, which relies on Reset having cleared
  // the previous event's value.
  if (value) statement.Bind(index, *value);
}

}  // namespace

SqliteEventStore::SqliteEventStore(const std::filesystem::path& file) {
  db_ = std::make_unique<SqliteConnection>(file, probe_.VfsName(), true);
  db_->Execute(kEventSchema);
}

std::size_t SqliteEventStore::CommitEvents(std::span<const StoredEvent> events) {
  std::lock_guard lock(mutex_);
  // Takes the write lock up front, so a competing writer is met here and not halfway through the
  // batch.
  db_->Execute("BEGIN IMMEDIATE");
  try {
    std::size_t added = 0;
    SqliteStatement insert(*db_,
                           "INSERT INTO analytics_events(id, player, day, time, kind, name, status, score, level) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO NOTHING");
    for (const StoredEvent& event : events) {
      insert.Bind(1, event.id).Bind(2, event.player).Bind(3, event.Day()).Bind(4, event.time);
      insert.Bind(5, event.kind).Bind(6, event.name);
      BindOptional(insert, 7, event.status);
      if (event.score) insert.Bind(8, std::int64_t{*event.score});
      if (event.level) insert.Bind(9, std::int64_t{*event.level});
      insert.Step();
      // The count is 1 for a new event and 0 for an id already stored: three events of which one
      // is known add up to 2.
      added += static_cast<std::size_t>(sqlite3_changes(db_->Handle()));
      insert.Reset();
    }
    db_->Execute("COMMIT");
    return added;
  } catch (...) {
    // The insert statement went out of scope with the try block, so nothing is still running when
    // the rollback starts.
    db_->ExecuteQuietly("ROLLBACK");
    throw;
  }
}

std::size_t SqliteEventStore::RemovePlayerEvents(std::string_view player) {
  std::lock_guard lock(mutex_);
  SqliteStatement remove(*db_, "DELETE FROM analytics_events WHERE player = ?1");
  remove.Bind(1, player);
  remove.Step();
  return static_cast<std::size_t>(sqlite3_changes(db_->Handle()));
}

std::vector<EventDaySummary> SqliteEventStore::SummariseByDay() {
  std::lock_guard lock(mutex_);
  EventSummaryRows rows;
  SqliteStatement days(*db_, kEventDaySummarySql);
  while (days.Step()) rows.days.push_back({days.Text(0), days.Int(1), days.Int(2), days.Int(3), days.Int(4), 0});
  // Both queries run under the one lock, so no batch of this store lands between them and the two
  // results describe the same events.
  SqliteStatement levels(*db_, kLevelsClearedByDaySql);
  while (levels.Step()) rows.levels.emplace_back(levels.Text(0), levels.Int(1));
  return MergeEventSummary(std::move(rows));
}

}  // namespace orchard::server
