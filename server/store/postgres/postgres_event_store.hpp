// The event store over the PostgreSQL database the score store uses (table analytics_events, made by the
// schema migration). One connection, opened again after it is lost; commits are durable when the database
// acknowledges them, as posts are.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/store/event_store.hpp"
#include "server/store/postgres/postgres_connection.hpp"

namespace orchard::server {

class PostgresEventStore final : public EventStore {
 public:
  // Connects to `url`; the score store has migrated the schema already. Throws PostgresError (a
  // StoreError) naming the database, never the password.
  explicit PostgresEventStore(std::string url);

  std::size_t CommitEvents(std::span<const StoredEvent> events) override;
  std::size_t RemovePlayerEvents(std::string_view player) override;
  std::vector<EventDaySummary> SummariseByDay() override;

 private:
  PostgresConnection& Connection();

  std::string url_;
  std::string description_;
  std::mutex mutex_;
  std::unique_ptr<PostgresConnection> connection_;
};

}  // namespace orchard::server
