/*
 * Holds an exclusive flock for the object's lifetime, failing at construction instead of waiting.
 */
#include "server/data_directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orchard::server {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  const std::filesystem::path file = directory / "lock";
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and the lock with
  // it.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) throw std::runtime_error("data directory " + directory.string() + ": cannot open " + file.string() +
                                        ": " + std::strerror(errno));
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    throw DataDirectoryInUse("data directory " + directory.string() +
                             " is in use by another orchard-score-server process (" + file.string() + " is locked)");
  }
}

// Closing the descriptor releases the lock; the file stays for the next open.
DataDirectoryLock::~DataDirectoryLock() { ::close(fd_); }

}  // namespace orchard::server
