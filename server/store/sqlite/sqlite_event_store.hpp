// The embedded event store: a file of its own ("<dir>/events.db"), so events never hold up a score commit.
// WAL mode with synchronous=FULL: a commit is on disk when it returns.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "server/store/event_store.hpp"
#include "server/store/sqlite/sqlite_connection.hpp"
#include "server/store/sqlite/sync_probe.hpp"

namespace orchard::server {

class SqliteEventStore final : public EventStore {
 public:
  // Opens or creates the file. Throws StoreError.
  explicit SqliteEventStore(const std::filesystem::path& file);

  std::size_t CommitEvents(std::span<const StoredEvent> events) override;
  std::size_t RemovePlayerEvents(std::string_view player) override;
  std::vector<EventDaySummary> SummariseByDay() override;

  // Counts the file's syncs (and can make them fail), for tests.
  SyncProbe& Syncs() { return probe_; }

 private:
  SyncProbe probe_;
  std::mutex mutex_;
  std::unique_ptr<SqliteConnection> db_;
};

}  // namespace orchard::server
