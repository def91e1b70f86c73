// Opens the event store beside the score store the settings name.
#pragma once

#include <filesystem>
#include <memory>

#include "server/event_store.hpp"
#include "server/server_settings.hpp"

namespace orchard::server {

// "<dataDir>/events.db" for SQLite; the same database for PostgreSQL (whose schema the score store has
// migrated: open that first). Throws StoreError when it cannot be opened.
std::unique_ptr<EventStore> OpenEventStore(const ServerSettings& settings, const std::filesystem::path& dataDir);

}  // namespace orchard::server
