// orchard-rush: the game, in a window or headless (see --help); --autoplay lets it play by itself.

#include <string_view>
#include <vector>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_main.hpp"

int main(int argc, char** argv) {
  return orchard::RunApp(std::vector<std::string_view>(argv + 1, argv + argc), orchard::MakeGamePlugins());
}
