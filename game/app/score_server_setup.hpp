#pragma once
// Connects a run to its score server (platform/app/score_server_plan.hpp): sets the Modules links, and for
// an embedded server opens its socket now and starts the process in the first frame, when the scene's
// limits (built-in avatars, highest knife number) are known. The process is checked about once a second
// and stopped at shutdown. A server that cannot be started is logged and the run plays on without data.

namespace orchard {

class AppSession;

void SetUpScoreServer(AppSession& session);

}  // namespace orchard
