#pragma once
// The run's score server, set once when the game loads: its endpoints, and the record's five links to it
// (Modules.linkPostScore ... linkGetAvatar), all empty when the run is offline.

#include <optional>

#include "game/state/score_endpoints.hpp"

namespace orchard {

// `endpoints`: none when the run is offline.
void UseScoreServer(const std::optional<ScoreEndpoints>& endpoints);
// False before UseScoreServer and when the run is offline: the ranking requests are then never sent.
bool HasScoreServer();

}  // namespace orchard
