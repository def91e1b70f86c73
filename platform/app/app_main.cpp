/*
 * Turns a command line into one AppSession: parsing and --help finish before a session exists, and
 * what follows runs inside a single try block that maps exceptions to exit codes.
 */
#include "platform/app/app_main.hpp"

#include <exception>
#include <iostream>

#include "platform/app/browser_run.hpp"
#include "platform/app/input_script.hpp"
#include "platform/app/interrupt.hpp"

namespace orchard {

int RunApp(const std::vector<std::string_view>& arguments, AppPlugins plugins) {
  AppOptions options;
  try {
    options = ParseCommandLine(arguments, plugins.options);
  } catch (const UsageError& error) {
    std::cerr << "orchard-rush: " << error.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << UsageText(plugins.options);
    return 0;
  }
  InstallInterruptHandler();
  try {
#ifdef __EMSCRIPTEN__
    // The session copies the options and picks its clock from them in its constructor, so this
    // must be set before the session is made.
    options.pacedByCaller = true;
    RunInBrowser(std::make_unique<AppSession>(options, std::move(plugins)));
#else
    AppSession session(options, std::move(plugins));
    session.Run();
#endif
    return 0;
  } catch (const UsageError& error) {
    std::cerr << "orchard-rush: " << error.what() << '\n';
    return 2;
  } catch (const ScriptError& error) {
    std::cerr << "orchard-rush: input script: " << error.what() << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "orchard-rush: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace orchard
