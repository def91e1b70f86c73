/*
 * Forwards game events to the analytics service and the social controller, looking each up anew on
 * every call, so no pointer outlives its target here.
 */
#include "game/bridges/bridges.hpp"

#include "game/state/modules.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

void LogProgression(Runtime& runtime, ProgressionStatus status, const std::string& name, std::optional<int> score) {
  if (AnalyticsSdk* analytics = runtime.services().get<AnalyticsSdk>())
    analytics->AddProgressionEvent(status, name, score);
  else
    runtime.log().Info("analytics: progression " + std::string(ProgressionStatusName(status)) + " \"" + name +
                       "\" not sent: this build has no analytics SDK");
}

void LogRoundClosedByPlayer(Runtime& runtime) {
  // The score is the count saved at this moment, so a caller that changes the level count must
  // mind the order.
  LogProgression(runtime, ProgressionStatus::Complete, "game", SavedProgress(runtime).GetInt(keys::kLevCount, 0));
}

void LogSocialEvents(Runtime& runtime, std::initializer_list<std::string_view> events) {
  GameObject* controller = Modules::FBController.get();
  if (!controller) return;
  // One message per name, so the controller must have registered each under exactly that text.
  for (std::string_view event : events) runtime.SendMessage(*controller, event);
}

}  // namespace orchard
