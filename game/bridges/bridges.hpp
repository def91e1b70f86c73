#pragma once
// The game's calls into the analytics SDK and the social-network controller. Each call goes through here; while a bridge is missing the call logs one
// clear line and does nothing else. (Adverts go through AndroidTool, android_tool.hpp.)
//
// The analytics SDK (platform/analytics) is a runtime service; the social controller (FacebookController)
// is the scene object published as Modules.FBController, whose events are methods called by their exact
// names.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/analytics_sdk.hpp"

namespace orchard {

class Runtime;

// A progression event, e.g. (Start, "game"), to the analytics SDK; logged and dropped when the build has none.
void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name,
                    std::optional<int> score = std::nullopt);
// The round closed by the player (no-thanks after a lost round, or exit during one): the progression
// event Complete "game" with the saved level count ("LevCount", 0 when absent) as its score. Never Fail:
// the game reports no other round end.
void LogRoundClosedByPlayer(Runtime& runtime);
// Calls each named app-event method on the social controller (Modules.FBController), in order; skipped
// silently while the controller is absent.
void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events);

}  // namespace orchard
