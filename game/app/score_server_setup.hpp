#pragma once
// Connects a run to its score server (platform/app/score_server_plan.hpp): installs the record's score
// requests, makes the run's endpoints and sets the Modules links from them, and for
// an embedded server opens its socket now and starts the process in the first frame, when the scene's
// limits (built-in avatars, highest knife number) are known. The process is checked about once a second
// and stopped at shutdown. A server that cannot be started is logged and the run plays on without data.

#include <optional>

#include "game/state/score_endpoints.hpp"

namespace orchard {

class AppSession;

// The run's endpoints; none when the run is offline.
std::optional<ScoreEndpoints> SetUpScoreServer(AppSession& session);

}  // namespace orchard
