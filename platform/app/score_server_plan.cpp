/*
 * Decides where ranking requests go: an explicit option comes first, then headless means offline,
 * then the build's default counts.
 */
#include "platform/app/score_server_plan.hpp"

#ifndef ORCHARD_SCORE_SERVER_URL
#define ORCHARD_SCORE_SERVER_URL ""
#endif

namespace orchard {

std::string_view BuildScoreServerUrl() { return ORCHARD_SCORE_SERVER_URL; }

ScoreServerPlan PlanScoreServer(const AppOptions& options, std::string_view buildDefault) {
  using Kind = ScoreServerPlan::Kind;
  switch (options.scoreServer) {
    case ScoreServerChoice::Offline:
      return {Kind::Offline, ""};
    case ScoreServerChoice::Url:
      return {Kind::Url, options.scoreServerUrl};
    case ScoreServerChoice::Embedded:
      return {Kind::Embedded, ""};
    case ScoreServerChoice::Default:
      break;
  }
  if (options.headless) return {Kind::Offline, ""};
  if (buildDefault.empty()) return {Kind::Embedded, ""};
  // The build's default passes the same check as --score-server, so a malformed one throws a
  // UsageError naming the macro, but only in a run that would use it.
  return {Kind::Url, ParseScoreServerUrl("ORCHARD_SCORE_SERVER_URL", buildDefault)};
}

}  // namespace orchard
