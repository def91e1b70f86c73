/*
 * Initialises the analytics SDK when the component awakes; without that service it logs one line
 * and the game goes on.
 */
#include "game/bridges/ga_controller.hpp"

#include "platform/analytics/analytics_sdk.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void GAController::Awake() {
  if (AnalyticsSdk* analytics = runtime().services().get<AnalyticsSdk>())
    analytics->Initialize();
  else
    runtime().log().Info("GAController: this build has no analytics SDK; no progression events are sent");
}

}  // namespace orchard
