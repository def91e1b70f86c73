/*
 * Lists the stores that the parameterized tests run against, each with a factory and a reason to
 * skip it, empty when it can run. The SQLite factory opens its store in the data directory, while
 * the PostgreSQL one maps that directory to a database made on demand. One shared registry holds
 * the administrative connection and the databases' names behind a mutex.
 */
#include "server/tests/store_cases.hpp"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "server/store/postgres/postgres_connection.hpp"
#include "server/store/postgres/postgres_store.hpp"
#include "server/store/sqlite/sqlite_store.hpp"

namespace orchard::server::testing {
namespace {

constexpr const char* kPostgresUrlVariable = "ORCHARD_TEST_PG_URL";

// Databases made by this test program, one per data directory (a server restarted on its directory
// finds its records again), all dropped when the program ends.
class PostgresTestDatabases {
 public:
  explicit PostgresTestDatabases(std::string baseUrl)
      : baseUrl_(std::move(baseUrl)), admin_(baseUrl_, DescribePostgresUrl(baseUrl_)) {}
  ~PostgresTestDatabases() {
    // The members are still alive while this body runs, so admin_ can drop each database. FORCE
    // ends sessions still open on it, which would otherwise block the drop.
    for (const std::string& name : names_) admin_.ExecuteQuietly("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  }

  std::string Fresh() {
    std::lock_guard lock(mutex_);
    const std::string name = "orchard_test_" + std::to_string(::getpid()) + "_" + std::to_string(names_.size());
    admin_.Execute("CREATE DATABASE " + name);
    // Recorded only once the creation has succeeded, so the destructor drops just what was made
    // here.
    names_.push_back(name);
    return baseUrl_ + (baseUrl_.find('?') == std::string::npos ? "?" : "&") + "dbname=" + name;
  }

  std::string ForDirectory(const std::filesystem::path& dataDir) {
    {
      // The lock ends with this block because Fresh takes the same mutex, which a thread must not
      // lock twice.
      std::lock_guard lock(mutex_);
      const auto found = byDirectory_.find(dataDir);
      if (found != byDirectory_.end()) return found->second;
    }
    std::string url = Fresh();
    std::lock_guard lock(mutex_);
    // If another thread added the directory meanwhile, emplace keeps that entry and both get the
    // same URL; the spare database is still dropped at the end.
    return byDirectory_.emplace(dataDir, std::move(url)).first->second;
  }

 private:
  std::string baseUrl_;
  PostgresConnection admin_;
  std::mutex mutex_;
  std::vector<std::string> names_;
  std::map<std::filesystem::path, std::string> byDirectory_;
};

PostgresTestDatabases& TestDatabases() {
  // Made on the first call, so a run on SQLite alone never connects. The variable must be set by
  // then, as a string cannot be made from null.
  static PostgresTestDatabases databases(std::getenv(kPostgresUrlVariable));
  return databases;
}

}  // namespace

std::optional<std::string> FreshPostgresDatabaseUrl() {
  if (std::getenv(kPostgresUrlVariable) == nullptr) return std::nullopt;
  return TestDatabases().Fresh();
}

bool InContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::string PostgresSkipReason() {
  if (std::getenv(kPostgresUrlVariable) != nullptr) return "";
  return std::string(kPostgresUrlVariable) +
         " is not set: run under scripts/with-test-services.sh to test the PostgreSQL store";
}

std::vector<StoreCase> TestStores() {
  std::vector<StoreCase> cases;
  cases.push_back({"Sqlite",
                   [](const ServerSettings& settings, const std::filesystem::path& dataDir) -> std::unique_ptr<ScoreStore> {
                     return std::make_unique<SqliteStore>(dataDir, settings.acceptNewPhotoNames);
                   },
                   ""});
  // Listed even when the variable is unset, so the tests show up with a reason instead of silently
  // vanishing.
  cases.push_back({"Postgres",
                   [](const ServerSettings&, const std::filesystem::path& dataDir) -> std::unique_ptr<ScoreStore> {
                     return std::make_unique<PostgresStore>(TestDatabases().ForDirectory(dataDir));
                   },
                   PostgresSkipReason()});
  return cases;
}

}  // namespace orchard::server::testing
