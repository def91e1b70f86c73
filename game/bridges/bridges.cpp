#include "game/bridges/bridges.hpp"

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void RequestInterstitial(Runtime& runtime) {
  if (AdBridge* bridge = runtime.services().get<AdBridge>())
    bridge->Ad2Func();
  else
    runtime.log().Info("AndroidTool.Ad2Func: the advert bridge is not built yet; no advert");
}

void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name, std::optional<int> score) {
  if (AnalyticsSdk* analytics = runtime.services().get<AnalyticsSdk>())
    analytics->AddProgressionEvent(status, name, score);
  else
    runtime.log().Info("analytics: progression " + std::string(ProgressionStatusName(status)) + " \"" + name +
                       "\" not sent: this build has no analytics SDK");
}

void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events) {
  GameObject* controller = Modules::FBController.get();
  if (!controller) return;
  for (std::string_view event : events) runtime.SendMessage(*controller, event);
}

}  // namespace orchard
