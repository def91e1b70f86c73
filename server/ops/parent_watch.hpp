// --exit-with-parent PID: the server stops, as on SIGTERM, when the process that started it ends, so an
// embedded server never outlives the game that started it, even a killed one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orchard::server {

inline constexpr const char* kExitWithParentHelp =
    "  --exit-with-parent PID  stop when process PID (the one that started the server) ends\n";

// Takes "--exit-with-parent PID" (or "--exit-with-parent=PID") out of `arguments`. Throws
// std::invalid_argument when PID is missing or not a process number.
std::optional<pid_t> TakeExitWithParent(std::vector<std::string>& arguments);

// Asks the kernel for SIGTERM when the parent ends, and raises it at once when `parent` has already
// ended (the server is then no longer its child). Call with SIGTERM blocked and waited for.
void ExitWithParent(pid_t parent);

}  // namespace orchard::server
