#pragma once
// The game's calls into the platform bridges that later work builds: the analytics SDK and the
// social-network controller. Each call goes through here; while a bridge is missing the call logs one
// clear line and does nothing else. (Adverts go through AndroidTool, android_tool.hpp.)
//
// The analytics bridge is a runtime service (runtime.services().add<AnalyticsBridge>(...)); the social
// controller is the scene object published as Modules.FBController, whose events are methods called by
// their exact names.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace orchard {

class Runtime;

enum class ProgressionStatus { Start, Complete };

// The analytics SDK's progression events.
class AnalyticsBridge {
 public:
  virtual ~AnalyticsBridge() = default;
  virtual void Progression(ProgressionStatus status, const std::string& name, std::optional<int> score) = 0;
};

// A progression event, e.g. (Start, "game").
void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name,
                    std::optional<int> score = std::nullopt);
// Calls each named app-event method on the social controller (Modules.FBController), in order; skipped
// silently while the controller is absent.
void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events);

}  // namespace orchard
