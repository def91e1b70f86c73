// A PostgreSQL cluster of one test's own, which the test may kill as a crash would: every process of it
// SIGKILLed at once, then started again on the same files and port (the database replays its write-ahead
// log). The cluster of scripts/with-test-services.sh serves every test running at once, so it is never the
// one killed. Made with the binaries that script names in ORCHARD_TEST_PG_BIN, run as the user "postgres"
// when the test runs as root; loopback only, trust authentication. fsync is off: a killed process loses
// nothing the kernel holds already, only a crash of the machine would need it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/tests/server_fixture.hpp"

namespace orchard::server::testing {

class PostgresCluster {
 public:
  PostgresCluster();  // made and started; throws when either fails, with the cluster's log
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Why no cluster can be made here (no ORCHARD_TEST_PG_BIN), or empty.
  static std::string SkipReason();

  const std::string& Url() const { return url_; }
  // Every process of the cluster dies at once (the postmaster held stopped meanwhile, so it starts no
  // other); returns once none is left.
  void Kill();
  // Starts it on its files and port; returns once it takes connections.
  void Start();

 private:
  pid_t Spawn(const std::vector<std::string>& command);
  std::string Log() const;

  TemporaryDirectory root_;
  std::string bin_;
  std::uint16_t port_ = 0;
  std::string url_;
  uid_t uid_ = 0;  // the cluster's owner
  gid_t gid_ = 0;
  pid_t postmaster_ = -1;
};

}  // namespace orchard::server::testing
