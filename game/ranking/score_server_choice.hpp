#pragma once
// Which score server a run talks to: what the command line (--score-server URL|embedded, --offline) chose,
// and the plan that follows from it, the kind of run and the build's default.

#include <string>
#include <string_view>

namespace orchard {

struct ScoreServerChoice {
  enum class Kind {
    Default,   // neither option: a window uses the build's default, a headless run is offline
    Url,       // --score-server URL
    Embedded,  // --score-server embedded: the game starts its own server on loopback
    Offline,   // --offline: no server; every ranking view shows its no-data state
  };
  Kind kind = Kind::Default;
  std::string url = {};  // Kind::Url: the checked base URL, ending in "/"
};

// Checks a score server base URL: http:// or https://, a host, no blanks, control characters, query or
// fragment. Returns it with a closing "/" added when missing; throws std::invalid_argument, its message
// "<option>: <problem>".
std::string ParseScoreServerUrl(std::string_view option, std::string_view text);

// The value of --score-server: "embedded", else a URL checked as above.
ScoreServerChoice ParseScoreServerValue(std::string_view option, std::string_view text);

// The build's score server (CMake ORCHARD_SCORE_SERVER_URL); empty: windowed runs start their own.
std::string_view BuildScoreServerUrl();

struct ScoreServerPlan {
  enum class Kind { Offline, Url, Embedded };
  Kind kind = Kind::Offline;
  std::string url;  // Kind::Url: the base URL, ending in "/"
};

// --offline: offline. --score-server URL / embedded: that. Neither: a headless run is offline (its trace
// stays reproducible); a window uses `buildDefault` when it is not empty (checked as above, named
// ORCHARD_SCORE_SERVER_URL), else its own embedded server.
ScoreServerPlan PlanScoreServer(const ScoreServerChoice& choice, bool headless,
                                std::string_view buildDefault = BuildScoreServerUrl());

}  // namespace orchard
