#pragma once
// What the desktop picker's in-game file browser shows: the Pictures folder and the home folder to start
// with, then one folder at a time, its sub-folders first and then its PNG and JPEG files (by extension, in
// any case), each group sorted by name, hidden entries left out. A folder that cannot be read shows no
// entries and says why.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orchard {

struct BrowserEntry {
  std::string name;
  std::filesystem::path path;
  bool folder = false;
};

// The Pictures folder ($XDG_PICTURES_DIR from ~/.config/user-dirs.dirs, else ~/Pictures) when it exists,
// then the home folder ($HOME); missing ones are left out.
std::vector<BrowserEntry> StartingPlaces();

class FileBrowser {
 public:
  // At most this many entries a folder; the rest are counted in `hidden()`.
  static constexpr std::size_t kMaxEntries = 300;

  explicit FileBrowser(std::vector<BrowserEntry> startingPlaces);

  // The folder shown, or nothing while the starting places are shown.
  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  const std::vector<BrowserEntry>& entries() const { return entries_; }
  std::size_t hidden() const { return hidden_; }
  const std::string& problem() const { return problem_; }

  // Entry `index`: a folder is shown; a file is returned (the player chose it). An index outside the
  // entries does nothing.
  std::optional<std::filesystem::path> Open(std::size_t index);
  // The folder above; from a starting place (or above the root), back to the starting places.
  void Up();

 private:
  void show(const std::filesystem::path& folder);

  std::vector<BrowserEntry> startingPlaces_;
  std::optional<std::filesystem::path> folder_;
  std::vector<BrowserEntry> entries_;
  std::size_t hidden_ = 0;
  std::string problem_;
};

}  // namespace orchard
