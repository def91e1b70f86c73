#pragma once
// Replacing a small file so that a crash at any moment leaves either the old content or the new, never a part.

#include <filesystem>
#include <string_view>

namespace orchard {

// Writes `content` to a temporary file beside `target`, flushes it to disk, renames it over `target` and flushes
// the directory. Throws std::runtime_error naming the file and the failing step; the temporary file is removed.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view content);

}  // namespace orchard
