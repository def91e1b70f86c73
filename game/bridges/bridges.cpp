#include "game/bridges/bridges.hpp"

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name, std::optional<int> score) {
  if (AnalyticsBridge* analytics = runtime.services().get<AnalyticsBridge>())
    analytics->Progression(status, name, score);
  else
    runtime.log().Info(std::string("analytics: progression ") + (status == ProgressionStatus::Start ? "start" : "complete") +
                       " \"" + name + "\" not sent: the analytics bridge is not built yet");
}

void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events) {
  GameObject* controller = Modules::FBController.get();
  if (!controller) return;
  for (std::string_view event : events) runtime.SendMessage(*controller, event);
}

}  // namespace orchard
