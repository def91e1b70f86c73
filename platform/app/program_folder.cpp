/*
 * Finds the program's folder through the Linux link /proc/self/exe, falling back to the current
 * directory.
 */
#include "platform/app/program_folder.hpp"

#include <system_error>

namespace orchard {

std::filesystem::path ThisProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace orchard
