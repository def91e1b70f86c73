#pragma once
// Wires the desktop social-network and analytics adapters into a run: both share one event log,
// "events.jsonl" in the data directory; with a collector URL the events also go through a retry queue
// ("events-queue.sqlite" beside it) to the collector, polled once a frame. The social SDK's answers are
// delivered at the start of each frame. Registered as the runtime's SocialSdk and AnalyticsSdk services
// before the scene loads, closed at shutdown.

#include <optional>
#include <string>

#include "game/state/score_endpoints.hpp"

namespace orchard {

class AppSession;

inline constexpr const char* kEventQueueFile = "events-queue.sqlite";
inline constexpr const char* kSocialLoginFile = "social-login";

// `givenCollector`: http:// or https:// address of the event collector (--event-collector); when not given,
// the events path of the run's score server `scoreServer` (the embedded server included), and none for an
// offline run (events stay on this machine). Throws UsageError for another scheme.
void SetUpSocialAndAnalytics(AppSession& session, const std::optional<std::string>& givenCollector,
                             const std::optional<ScoreEndpoints>& scoreServer);

}  // namespace orchard
