#include "server/store_opener.hpp"

#include <stdexcept>

#include "server/store/photo_names.hpp"
#include "server/store/postgres/postgres_store.hpp"
#include "server/store/sqlite/sqlite_store.hpp"

namespace orchard::server {

std::unique_ptr<ScoreStore> OpenStore(const ServerSettings& settings, const std::filesystem::path& dataDir) {
  if (settings.database.empty()) return std::make_unique<SqliteStore>(dataDir, settings.acceptNewPhotoNames);
  if (settings.database.starts_with("postgresql://") || settings.database.starts_with("postgres://")) {
    // A deployment that shared a copied secret file keeps its photo names.
    return std::make_unique<PostgresStore>(settings.database, dataDir / kPhotoNameSecretFile);
  }
  // Only the scheme is named: a URL may hold a password.
  throw std::invalid_argument("--database: no store for this URL (scheme \"" +
                              settings.database.substr(0, settings.database.find(':')) + "\")");
}

}  // namespace orchard::server
