#pragma once
// Which score server a run talks to, from the command line and the build's default.

#include <string>
#include <string_view>

#include "platform/app/options.hpp"

namespace orchard {

// The build's score server (CMake ORCHARD_SCORE_SERVER_URL); empty: windowed runs start their own.
std::string_view BuildScoreServerUrl();

struct ScoreServerPlan {
  enum class Kind { Offline, Url, Embedded };
  Kind kind = Kind::Offline;
  std::string url;  // Kind::Url: the base URL, ending in "/"
};

// --offline: offline. --score-server URL / embedded: that. Neither: a headless run is offline (its trace
// stays reproducible); a window uses `buildDefault` when it is not empty, else its own embedded server.
ScoreServerPlan PlanScoreServer(const AppOptions& options, std::string_view buildDefault = BuildScoreServerUrl());

}  // namespace orchard
