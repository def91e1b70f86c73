#pragma once
// Wires the desktop social-network and analytics adapters into a run: both share one event log,
// "events.jsonl" in the data directory; with a collector URL the events also go through a retry queue
// ("events-queue.sqlite" beside it) to the collector, polled once a frame. The social SDK's answers are
// delivered at the start of each frame. Registered as the runtime's SocialSdk and AnalyticsSdk services
// before the scene loads, closed at shutdown.

#include <optional>
#include <string>

namespace orchard {

class AppSession;

inline constexpr const char* kEventQueueFile = "events-queue.sqlite";
inline constexpr const char* kSocialLoginFile = "social-login";

// `collectorUrl`: http:// or https:// address of the event collector (the score server's
// "Brackenfold/Pulpwing/events"), or nothing to keep events on this machine only. Throws UsageError for
// another scheme.
void SetUpSocialAndAnalytics(AppSession& session, const std::optional<std::string>& collectorUrl);

}  // namespace orchard
