/*
 * Makes the data directory if needed and holds an exclusive flock on its descriptor for the
 * object's lifetime.
 */
#include "server/ops/data_directory_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orchard::server {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& directory) {
  if (directory.has_parent_path()) std::filesystem::create_directories(directory.parent_path());
  // An existing directory is accepted and keeps its mode; a plain file of that name fails at the
  // open below.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("data directory " + directory.string() + ": cannot create it: " + std::strerror(errno));
  }
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    throw std::runtime_error("data directory " + directory.string() + ": cannot open it: " + std::strerror(errno));
  }
  // LOCK_NB fails at once instead of waiting. A throwing constructor runs no destructor, so the
  // descriptor is closed here.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    throw DataDirectoryInUse("data directory " + directory.string() +
                             " is in use by another orchard-score-server process (it holds the directory's lock)");
  }
}

DataDirectoryLock::~DataDirectoryLock() { ::close(fd_); }

}  // namespace orchard::server
