// orchard-rush: the game, in a window or headless (see --help).

#include <string_view>
#include <vector>

#include "game/register.hpp"
#include "platform/app/app_main.hpp"
#include "platform/core/runtime.hpp"
#include "platform/ui/presentation/presentation.hpp"

int main(int argc, char** argv) {
  // Skips the program name. The views point into argv, which outlives RunApp, so nothing is
  // copied.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  orchard::AppPlugins plugins;
  // Registration is a callback because the registry belongs to a session that RunApp supplies.
  plugins.setUp = [](orchard::AppSession& session) { orchard::registerGameComponents(session.runtime().registry()); };
  orchard::AddPresentation(plugins);
  return orchard::RunApp(arguments, std::move(plugins));
}
