// Chooses and opens the store the settings name.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "server/store/score_store.hpp"
#include "server/server_settings.hpp"

namespace orchard::server {

// Opens a store for a server whose (locked, existing) data directory is `dataDir`.
using StoreFactory = std::function<std::unique_ptr<ScoreStore>(const ServerSettings&, const std::filesystem::path& dataDir)>;

// SQLite in the data directory when `settings.database` is empty; otherwise the store for that URL.
// Throws std::invalid_argument for a URL no store understands, StoreError when opening fails.
std::unique_ptr<ScoreStore> OpenStore(const ServerSettings& settings, const std::filesystem::path& dataDir);

}  // namespace orchard::server
