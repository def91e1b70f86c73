// The stores the protocol tests run against. Each case opens a fresh, empty store for one test; a case
// whose service is not available here (no database URL in the environment) is skipped, not failed, except
// in CI (CI=true), whose test command starts every service: there it fails.
#pragma once

#include <gtest/gtest.h>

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

// Whether this is a CI run (CI=true), whose test command starts every service the tests need.
bool InContinuousIntegration();
// Skips the running test for `reason` (a missing service), or fails it in CI; in either case the caller
// returns at once (from SetUp, the test body then does not run).
#define ORCHARD_SKIP_OR_FAIL_IN_CI(reason)                                            \
  do {                                                                                \
    if (::orchard::server::testing::InContinuousIntegration()) GTEST_FAIL() << reason; \
    GTEST_SKIP() << reason;                                                           \
  } while (false)

// Test names show the store, not the bytes of the case.
inline void PrintTo(const StoreCase& storeCase, std::ostream* out) { *out << storeCase.name; }

}  // namespace orchard::server::testing
