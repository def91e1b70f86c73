#pragma once
// The folder of the running program's own file (links followed), for what is installed beside it.

#include <filesystem>

namespace orchard {

// "." when the system does not tell (the browser build).
std::filesystem::path ThisProgramFolder();

}  // namespace orchard
