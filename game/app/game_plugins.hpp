#pragma once
// What orchard-rush runs with: the window, sprites and UI (platform/shell), the animators, the
// game's component types, and with --autoplay the autoplay input source. main() and the scenario tests
// build their runs from these same plugins, so tests play what players play.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app_session.hpp"

namespace orchard {

struct GameOptions {
  // --autoplay: the game taps for itself (see autoplay.hpp).
  bool autoplay = false;
  // --autoplay-bombs: so does it, and once a level is complete it also throws into bombs (see autoplay.hpp).
  bool autoplayIntoBombs = false;
  // --event-collector URL: where the analytics events go (else the run's score server, or none offline).
  std::optional<std::string> eventCollector = std::nullopt;
};

// Takes the game's own options out of `arguments` into `options`; returns the rest for the app. An option
// missing its value is left in the rest, where the app's parser names it.
std::vector<std::string_view> TakeGameOptions(const std::vector<std::string_view>& arguments, GameOptions& options);

AppPlugins MakeGamePlugins(GameOptions options);

}  // namespace orchard
