#include "server/tests/store_cases.hpp"

#include "server/sqlite_store.hpp"

namespace orchard::server::testing {

std::vector<StoreCase> TestStores() {
  std::vector<StoreCase> cases;
  cases.push_back({"Sqlite",
                   [](const ServerSettings&, const std::filesystem::path& dataDir) -> std::unique_ptr<ScoreStore> {
                     return std::make_unique<SqliteStore>(dataDir);
                   },
                   ""});
  return cases;
}

}  // namespace orchard::server::testing
