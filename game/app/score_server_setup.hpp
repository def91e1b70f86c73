#pragma once
// The run's score server: the options that choose it (--score-server URL|embedded, --offline), and the
// set-up that connects the run to it (game/ranking/score_server_choice.hpp): installs the record's score
// requests, makes the run's endpoints and sets the Modules links from them, and for an embedded server
// opens its socket now and starts the process in the first frame, when the scene's limits (built-in
// avatars, highest knife number) are known. The process is checked about once a second and stopped at
// shutdown. A server that cannot be started is logged and the run plays on without data.

#include <memory>
#include <optional>
#include <vector>

#include "game/ranking/score_server_choice.hpp"
#include "game/state/score_endpoints.hpp"
#include "platform/app/options.hpp"

namespace orchard {

class AppSession;

// --score-server and --offline (which exclude each other), read into `choice`.
std::vector<ProductOption> ScoreServerOptions(std::shared_ptr<ScoreServerChoice> choice);

// The run's endpoints for `choice`; none when the run is offline. Throws UsageError for a build default
// that is no score server address.
std::optional<ScoreEndpoints> SetUpScoreServer(AppSession& session, const ScoreServerChoice& choice);

}  // namespace orchard
