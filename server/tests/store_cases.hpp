// The stores the protocol tests run against. Each case opens a fresh, empty store for one test; a case
// whose service is not available here (no database URL in the environment) is skipped, not failed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "server/store_opener.hpp"

namespace orchard::server::testing {

struct StoreCase {
  std::string name;      // a test-name suffix: letters and digits only
  StoreFactory factory;  // opens a fresh, empty store
  std::string skipReason;  // non-empty: the case cannot run here, and why
};

std::vector<StoreCase> TestStores();

// A new, empty PostgreSQL database on the test cluster (ORCHARD_TEST_PG_URL), dropped when the test
// program ends; nothing when the variable is unset. `PostgresSkipReason` says why then, else is empty.
std::optional<std::string> FreshPostgresDatabaseUrl();
std::string PostgresSkipReason();

// Test names show the store, not the bytes of the case.
inline void PrintTo(const StoreCase& storeCase, std::ostream* out) { *out << storeCase.name; }

}  // namespace orchard::server::testing
