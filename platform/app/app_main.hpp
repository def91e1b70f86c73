#pragma once
// The whole of orchard-rush's main(): parse the command line, set the run up, run it, and turn every
// failure into a message on stderr and an exit code.
//   0  the run ended (quit, window closed, a limit reached), or --help
//   2  a bad command line or input script: nothing ran
//   1  the run could not start or failed (scene file, trace file, data directory)

#include <string_view>
#include <vector>

#include "platform/app/app_session.hpp"

namespace orchard {

int RunApp(const std::vector<std::string_view>& arguments, AppPlugins plugins);

}  // namespace orchard
