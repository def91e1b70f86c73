#pragma once
// A fresh, empty directory of one test in the system's temporary folder, removed with everything in it
// when the object goes. Its name is made unique by mkdtemp, so runs of other checkouts and parameterised
// tests (whose names hold "/") never share or nest folders.

#include <filesystem>
#include <string>

namespace orchard::testing {

class ScratchDirectory {
 public:
  // `prefix` starts the folder's name ("orchard-rankui"), so a folder left by a killed test says whose it is.
  explicit ScratchDirectory(const std::string& prefix = "orchard-test");
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace orchard::testing
