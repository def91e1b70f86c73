/*
 * Writes analytics events to PostgreSQL and summarises them by day, over one connection that all
 * callers share. Each operation after construction holds the mutex while it uses the connection,
 * so one thread's statements never land inside another's transaction. Errors go to the caller;
 * nothing is retried here.
 */
#include "server/store/postgres/postgres_event_store.hpp"

namespace orchard::server {
namespace {

// An absent value becomes "", which the insert's NULLIF turns into NULL; a present 0 becomes "0"
// and stays 0.
std::string OptionalText(const std::optional<std::int32_t>& value) { return value ? std::to_string(*value) : ""; }

}  // namespace

// Connects at once, so an unreachable database fails construction, not the first commit.
PostgresEventStore::PostgresEventStore(std::string url) : url_(std::move(url)), description_(DescribePostgresUrl(url_)) {
  Connection();
}

// Callers hold mutex_, except the constructor. A replacement destroys the old connection, so keep
// no reference across calls.
PostgresConnection& PostgresEventStore::Connection() {
  if (!connection_ || connection_->Broken()) connection_ = std::make_unique<PostgresConnection>(url_, description_);
  return *connection_;
}

// All or nothing. Returns only newly stored events: of three with one id already present, 1 + 0 +
// 1 = 2.
std::size_t PostgresEventStore::CommitEvents(std::span<const StoredEvent> events) {
  std::lock_guard lock(mutex_);
  PostgresConnection& db = Connection();
  db.Execute("BEGIN");
  try {
    std::size_t added = 0;
    for (const StoredEvent& event : events) {
      // Empty texts stand for absent values: a status, score or level is never empty when present.
      added += db.Execute(
                     "INSERT INTO analytics_events(id, player, day, time, kind, name, status, score, level) "
                     "VALUES($1, $2, $3, $4, $5, $6, NULLIF($7, ''), NULLIF($8, '')::integer, NULLIF($9, '')::integer) "
                     "ON CONFLICT (id) DO NOTHING",
                     {event.id, event.player, event.Day(), event.time, event.kind, event.name,
                      event.status.value_or(""), OptionalText(event.score), OptionalText(event.level)})
                   .AffectedRows();
    }
    db.Execute("COMMIT");
    return added;
  } catch (...) {
    db.ExecuteQuietly("ROLLBACK");
    throw;
  }
}

std::size_t PostgresEventStore::RemovePlayerEvents(std::string_view player) {
  std::lock_guard lock(mutex_);
  return Connection().Execute("DELETE FROM analytics_events WHERE player = $1", {player}).AffectedRows();
}

std::vector<EventDaySummary> PostgresEventStore::SummariseByDay() {
  std::lock_guard lock(mutex_);
  PostgresConnection& db = Connection();
  EventSummaryRows rows;
  const PgResult days = db.Execute(kEventDaySummarySql);
  for (int row = 0; row < days.Rows(); ++row)
    rows.days.push_back({days.Text(row, 0), days.Int(row, 1), days.Int(row, 2), days.Int(row, 3), days.Int(row, 4), 0});
  // Cleared levels come from this second query, so each day row above carries 0 for them.
  const PgResult levels = db.Execute(kLevelsClearedByDaySql);
  for (int row = 0; row < levels.Rows(); ++row) rows.levels.emplace_back(levels.Text(row, 0), levels.Int(row, 1));
  return MergeEventSummary(std::move(rows));
}

}  // namespace orchard::server
