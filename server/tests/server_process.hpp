// The real orchard-score-server program in a child process, so a test can kill it as a crash would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orchard::server::testing {

class ServerProcess {
 public:
  // Starts the program on `dataDir` on a free loopback port (two workers, no rate or rise limit), with
  // `extraArguments` after those, and returns once it serves; throws when it ends before that.
  explicit ServerProcess(const std::filesystem::path& dataDir, const std::string& accessLog = "off",
                         const std::vector<std::string>& extraArguments = {});
  // Runs the program with `arguments` to the end; its exit status.
  static int Run(const std::vector<std::string>& arguments);
  ~ServerProcess();  // SIGKILL when it still runs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  std::uint16_t Port() const { return port_; }
  // Sends `signal` and returns the wait status.
  int Signal(int signal);
  void Send(int signal);
  int Wait();
  // What the program wrote to its standard error so far, for a failure's message.
  std::string Output() const;

 private:
  void Drain(int fd);

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex outputMutex_;
  std::string output_;
  // Reads the program's standard error to its end, so a program that logs much never blocks on a full pipe.
  std::thread drain_;
};

}  // namespace orchard::server::testing
