// Finding the art: every .svg file below the art folder, and reading one file's text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orchard::art {

// Every .svg file below artDir, as paths relative to it, sorted by name with numbers in their
// numeric order (avatar_2 before avatar_10), so sheets and reports are stable. Throws std::filesystem::filesystem_error when artDir cannot be read.
std::vector<std::filesystem::path> ListSvgFiles(const std::filesystem::path& artDir);

// The whole text of a file. Throws std::runtime_error naming the file when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace orchard::art
