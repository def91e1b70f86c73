// Keeps a second server (or an operator command) off a data directory that a server is using.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace orchard::server {

// Thrown when another process holds the lock.
class DataDirectoryInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataDirectoryLock {
 public:
  // Creates `directory` when missing (mode 0700: the stores in it hold device ids) and takes an exclusive
  // lock on the directory itself, held open: unlike a lock file, nothing in it can be deleted to let a
  // second server in. Throws DataDirectoryInUse naming the directory when another process holds it,
  // std::runtime_error when it cannot be made or opened. The lock goes with the process, so a killed
  // server never leaves it behind.
  explicit DataDirectoryLock(const std::filesystem::path& directory);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace orchard::server
