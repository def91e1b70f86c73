// Keeps a second server (or an operator command) off a data directory that a server is using.
#pragma once

#include <filesystem>

namespace orchard::server {

class DataDirectoryLock {
 public:
  // Creates `directory` when missing and takes an exclusive lock on its "lock" file. Throws
  // std::runtime_error naming the directory when another process holds it. The lock goes with the process,
  // so a killed server never leaves it behind.
  explicit DataDirectoryLock(const std::filesystem::path& directory);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace orchard::server
