/*
 * Turns the command-line directory and the process environment into one data path, then can create
 * it and test that it takes writes. Gathering the sources is separate from choosing among them, so
 * ResolveDataDirectory depends on its argument alone and touches no disk.
 * DataDirectoryWriteFailure runs EnsureDirectory first and turns its exception into returned text.
 */
#include "platform/device/data_directory.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace orchard {
namespace {

constexpr const char* kGameFolder = "orchard-rush";

std::optional<std::string> NonEmptyEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so HOME="" still leads to the password database lookup.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> PasswordDatabaseHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives return value 0 with `found` null, so both are checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  // Copied because pw_dir points into `buffer`, which dies on return.
  return std::string(found->pw_dir);
}

}  // namespace

DataDirectorySources DataDirectorySourcesFromEnvironment(std::optional<std::filesystem::path> given) {
  DataDirectorySources sources{std::move(given), NonEmptyEnvironmentValue("XDG_DATA_HOME"),
                               NonEmptyEnvironmentValue("HOME")};
  if (!sources.home) sources.home = PasswordDatabaseHome();
  return sources;
}

std::filesystem::path ResolveDataDirectory(const DataDirectorySources& sources) {
  if (sources.given && !sources.given->empty()) return *sources.given;
  // A relative value such as "data" falls through to the home rule instead of failing.
  if (sources.xdgDataHome && std::filesystem::path(*sources.xdgDataHome).is_absolute()) {
    return std::filesystem::path(*sources.xdgDataHome) / kGameFolder;
  }
  if (sources.home && !sources.home->empty()) {
    return std::filesystem::path(*sources.home) / ".local" / "share" / kGameFolder;
  }
  throw std::runtime_error(
      "cannot find a data directory: XDG_DATA_HOME and HOME are unset and the user has no home directory; "
      "pass --data-dir DIR");
}

void EnsureDirectory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    throw std::runtime_error("cannot create data directory \"" + directory.string() + "\": " + error.message());
  }
  if (!std::filesystem::is_directory(directory, error)) {
    throw std::runtime_error("data directory \"" + directory.string() + "\" exists but is not a directory");
  }
}

std::string DataDirectoryWriteFailure(const std::filesystem::path& directory) {
  try {
    EnsureDirectory(directory);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  const std::string probe = (directory / ".write-check").string();
  // O_CREAT with O_TRUNC lets a probe left by an interrupted run be reused.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  // A page, since a disk with room for a name but not for data is as full as one with no room at all.
  const std::string page(4096, '\0');
  // A short write counts as failure; fsync brings out errors the kernel may report only when
  // flushing.
  const bool written = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size()) && ::fsync(fd) == 0;
  // Taken before close and unlink, which can overwrite errno.
  const int failure = written ? 0 : (errno != 0 ? errno : ENOSPC);
  ::close(fd);
  ::unlink(probe.c_str());
  return written ? std::string() : std::strerror(failure);
}

}  // namespace orchard
