/*
 * Takes the parent's process number off the command line, then ties this process's end to that
 * parent through a SIGTERM from the kernel.
 */
#include "server/ops/parent_watch.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>

namespace orchard::server {
namespace {

constexpr std::string_view kFlag = "--exit-with-parent";

pid_t ParsePid(const std::string& text) {
  long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1 || value > 4'194'304)
    throw std::invalid_argument(std::string(kFlag) + ": \"" + text + "\" is not a process number");
  return static_cast<pid_t>(value);
}

}  // namespace

std::optional<pid_t> TakeExitWithParent(std::vector<std::string>& arguments) {
  std::optional<pid_t> parent;
  // The index moves on only when nothing was erased, because erasing brings the next argument into
  // the same place. If the flag is repeated, the last one wins.
  for (std::size_t i = 0; i < arguments.size();) {
    const std::string& argument = arguments[i];
    if (argument == kFlag) {
      if (i + 1 == arguments.size()) throw std::invalid_argument(std::string(kFlag) + " needs a process number");
      parent = ParsePid(arguments[i + 1]);
      arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
    } else if (argument.starts_with(std::string(kFlag) + "=")) {
      // The extra 1 skips the "=": "--exit-with-parent=42" leaves "42".
      parent = ParsePid(argument.substr(kFlag.size() + 1));
      arguments.erase(arguments.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return parent;
}

void ExitWithParent(pid_t parent) {
  // The request must come before the getppid check; the other way round, a parent ending between
  // the two would go unnoticed.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before the request above took effect.
  if (getppid() != parent) raise(SIGTERM);
}

}  // namespace orchard::server
