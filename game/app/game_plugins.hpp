#pragma once
// What orchard-rush runs with: the window, sprites and UI (platform/shell), the animators, the
// game's component types, and with --autoplay the autoplay input source. main() and the scenario tests
// build their runs from these same plugins, so tests play what players play.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ranking/score_server_choice.hpp"
#include "platform/app/app_session.hpp"

namespace orchard {

// The game's own command-line options. A run built by hand (a test, a bench) starts from the values given
// here; the command line, read by the app with the plugins' options, changes them before the set-up.
struct GameOptions {
  // --autoplay: the game taps for itself (see autoplay.hpp).
  bool autoplay = false;
  // --autoplay-bombs: so does it, and once a level is complete it also throws into bombs (see autoplay.hpp).
  bool autoplayIntoBombs = false;
  // --event-collector URL: where the analytics events go (else the run's score server, or none offline).
  std::optional<std::string> eventCollector = std::nullopt;
  // --score-server URL|embedded, --offline (score_server_setup.hpp).
  ScoreServerChoice scoreServer = {};
};

// The game's options for the app's command line (the score server's first, then --autoplay, --autoplay-bombs and
// --event-collector), read into `game`.
std::vector<ProductOption> GameCommandLine(const std::shared_ptr<GameOptions>& game);

AppPlugins MakeGamePlugins(GameOptions options = {});

}  // namespace orchard
