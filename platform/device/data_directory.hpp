#pragma once
// Where the game keeps its files (settings store, device identifier, local event logs).
//
// Rules, in order: a directory given on the command line (--data-dir) is used as it is; else
// $XDG_DATA_HOME/orchard-rush when XDG_DATA_HOME is set to an absolute path (relative values are ignored, as the
// XDG base-directory rules require); else $HOME/.local/share/orchard-rush, HOME falling back to the password
// database's home directory.

#include <filesystem>
#include <optional>
#include <string>

namespace orchard {

// What the resolution reads; kept apart from the process environment so the rules can be tested as a table.
struct DataDirectorySources {
  std::optional<std::filesystem::path> given;  // --data-dir
  std::optional<std::string> xdgDataHome;      // XDG_DATA_HOME
  std::optional<std::string> home;             // HOME, or the password database's entry
};

// Reads XDG_DATA_HOME and HOME (or the password database) of this process.
DataDirectorySources DataDirectorySourcesFromEnvironment(std::optional<std::filesystem::path> given);

// Applies the rules above. Throws std::runtime_error when no rule gives a directory (no HOME anywhere), with a
// message that says to pass --data-dir.
std::filesystem::path ResolveDataDirectory(const DataDirectorySources& sources);

// Creates the directory and its missing parents. Throws std::runtime_error naming the directory when that fails
// or when the path exists and is not a directory.
void EnsureDirectory(const std::filesystem::path& directory);

// Why the game cannot keep files in `directory` ("Read-only file system", "No space left on device"), or empty
// when it can: makes the directory when missing, then writes a page to a scratch file there, flushes it and
// removes it.
std::string DataDirectoryWriteFailure(const std::filesystem::path& directory);

}  // namespace orchard
