/*
 * Lists folders and picture files for a file browser without any drawing. StartingPlaces finds the
 * player's picture and home folders; a FileBrowser begins with that list, Open enters a folder or
 * returns a file, and Up climbs back until it reaches the starting list again. Both moves replace
 * the folder, entries, hidden count and problem text together, so these describe one place at a
 * time.
 */
#include "platform/picker/file_browser.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace orchard {
namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
  // of non-English names can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsPictureFile(const std::filesystem::path& path) {
  const std::string extension = Lower(path.extension().string());
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs (the only form xdg-user-dirs writes).
std::optional<std::filesystem::path> ConfiguredPictures(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A config path that is not absolute is passed over in favour of .config in the home folder.
  const std::filesystem::path file =
      (config != nullptr && config[0] == '/' ? std::filesystem::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Cutting $HOME leaves /Bilder. relative_path drops the leading slash, because joining an
    // absolute path would discard home.
    if (value.starts_with("$HOME")) return home / std::filesystem::path(value.substr(5)).relative_path();
    if (value.starts_with('/')) return std::filesystem::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::vector<BrowserEntry> StartingPlaces() {
  std::vector<BrowserEntry> places;
  const char* homeText = std::getenv("HOME");
  // Without an absolute HOME the list is empty, and the browser opens with no entries.
  if (homeText == nullptr || homeText[0] != '/') return places;
  const std::filesystem::path home(homeText);
  const std::filesystem::path pictures = ConfiguredPictures(home).value_or(home / "Pictures");
  // With an error code is_directory does not throw; a place that is missing or unreadable is just
  // not listed.
  std::error_code error;
  if (pictures != home && std::filesystem::is_directory(pictures, error))
    places.push_back({pictures.filename().string(), pictures, true});
  if (std::filesystem::is_directory(home, error)) places.push_back({"~ " + home.filename().string(), home, true});
  return places;
}

FileBrowser::FileBrowser(std::vector<BrowserEntry> startingPlaces)
    : startingPlaces_(std::move(startingPlaces)), entries_(startingPlaces_) {}

std::optional<std::filesystem::path> FileBrowser::Open(std::size_t index) {
  // An index out of range gives the same empty result as a folder that was entered.
  if (index >= entries_.size()) return std::nullopt;
  // A copy, because show clears entries_ while it still uses the path it was given.
  const BrowserEntry entry = entries_[index];
  if (!entry.folder) return entry.path;
  show(entry.path);
  return std::nullopt;
}

void FileBrowser::Up() {
  if (!folder_) return;
  const bool atStartingPlace = std::any_of(startingPlaces_.begin(), startingPlaces_.end(),
                                           [&](const BrowserEntry& place) { return place.path == *folder_; });
  // Going up from any starting place returns to the list, even for Pictures reached through the
  // home folder. The root is its own parent, so the climb ends there as well.
  if (atStartingPlace || folder_->parent_path() == *folder_) {
    folder_.reset();
    entries_ = startingPlaces_;
    hidden_ = 0;
    problem_.clear();
    return;
  }
  show(folder_->parent_path());
}

void FileBrowser::show(const std::filesystem::path& folder) {
  folder_ = folder;
  entries_.clear();
  hidden_ = 0;
  problem_.clear();
  std::vector<BrowserEntry> folders, files;
  std::error_code error;
  // The error code form of increment keeps a failing read from throwing; the loop ends and the
  // entries found so far are still listed, along with the problem.
  for (std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.')) continue;
    // Kept apart from error, so one entry whose kind cannot be read is skipped without ending the
    // whole listing.
    std::error_code kindError;
    if (it->is_directory(kindError))
      folders.push_back({name, it->path(), true});
    else if (it->is_regular_file(kindError) && IsPictureFile(it->path()))
      files.push_back({name, it->path(), false});
  }
  if (error) problem_ = folder.string() + ": " + error.message();
  // Compares bytes, so Zoo sorts before apple.
  auto byName = [](const BrowserEntry& a, const BrowserEntry& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // Folders come first, so when there are more than kMaxEntries the files at the end are the first
  // to be left out; each one left out adds to hidden_.
  for (auto* group : {&folders, &files})
    for (BrowserEntry& entry : *group) {
      if (entries_.size() < kMaxEntries)
        entries_.push_back(std::move(entry));
      else
        ++hidden_;
    }
}

}  // namespace orchard
