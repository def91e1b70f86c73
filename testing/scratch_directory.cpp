/*
 * Creates the directory on construction and deletes the tree on destruction.
 */
#include "testing/scratch_directory.hpp"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace orchard::testing {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's, so pattern must be writable.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary directory " + pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orchard::testing
