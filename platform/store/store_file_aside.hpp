#pragma once
// Moving a broken store file out of the way without losing it.

#include <ctime>
#include <filesystem>

namespace orchard {

// Renames `file` to "<file>.corrupt-YYYYMMDDTHHMMSSZ" (UTC of `now`; "-2", "-3", ... appended when that name is
// taken), together with its "-wal" and "-shm" companions when present, so the kept copy stays a consistent
// database and a stale journal can never be replayed into the fresh store. Returns the new name of `file`.
// Throws std::runtime_error naming the file when a rename fails.
std::filesystem::path MoveStoreFileAside(const std::filesystem::path& file, std::time_t now);

}  // namespace orchard
