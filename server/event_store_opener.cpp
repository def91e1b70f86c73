/*
 * Picks the event store by the settings' database text: empty opens SQLite on events.db in the
 * data directory, otherwise PostgreSQL gets that text.
 */
#include "server/event_store_opener.hpp"

#include "server/postgres_event_store.hpp"
#include "server/sqlite_event_store.hpp"

namespace orchard::server {

std::unique_ptr<EventStore> OpenEventStore(const ServerSettings& settings, const std::filesystem::path& dataDir) {
  if (settings.database.empty()) return std::make_unique<SqliteEventStore>(dataDir / "events.db");
  return std::make_unique<PostgresEventStore>(settings.database);
}

}  // namespace orchard::server
