#pragma once
// The score server's addresses in Modules (linkPostScore ... linkGetAvatar), set once when the game loads
// from the run's score server: its base URL followed by the fixed paths, or all empty when the run is
// offline.

#include <string>

namespace orchard {

// `baseUrl` ends in "/"; empty: offline.
void UseScoreServer(const std::string& baseUrl);
// False when the run is offline: the ranking requests are then never sent.
bool HasScoreServer();

}  // namespace orchard
