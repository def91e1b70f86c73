// orchard-rush: the game, in a window or headless (see --help); --autoplay lets it play by itself.

#include <string_view>
#include <vector>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_main.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  orchard::GameOptions game;
  const std::vector<std::string_view> appArguments = orchard::TakeGameOptions(arguments, game);
  return orchard::RunApp(appArguments, orchard::MakeGamePlugins(game));
}
