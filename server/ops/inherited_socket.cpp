/*
 * Decides from the environment whether a socket was handed over, then checks descriptor 3 before
 * giving it to the caller. The variables are read first and removed once they prove to be for this
 * process, even if a later check throws.
 */
#include "server/ops/inherited_socket.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orchard::server {
namespace {

constexpr int kFirstListenFd = 3;  // SD_LISTEN_FDS_START

// The whole text must be a number: "12x" stops at the x and is refused, as is an empty value.
long ReadNumber(const char* text, const char* variable) {
  long value = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  if (result.ec != std::errc() || result.ptr != end)
    throw std::runtime_error(std::string(variable) + "=\"" + text + "\" is not a number");
  return value;
}

}  // namespace

std::optional<int> TakeInheritedListenSocket() {
  const char* fds = std::getenv("LISTEN_FDS");
  const char* pid = std::getenv("LISTEN_PID");
  if (fds == nullptr) return std::nullopt;
  // A variable left over for another process (a shell that started us, say) is not ours to use.
  if (pid != nullptr && ReadNumber(pid, "LISTEN_PID") != static_cast<long>(getpid())) return std::nullopt;
  // Parsed before the unsetenv calls, as fds points into the environment.
  const long count = ReadNumber(fds, "LISTEN_FDS");
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_PID");
  if (count != 1) throw std::runtime_error("LISTEN_FDS=" + std::to_string(count) + ": expected one listening socket");

  const int fd = kFirstListenFd;
  int listening = 0;
  int type = 0;
  socklen_t size = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0)
    throw std::runtime_error("LISTEN_FDS: descriptor 3 is not a socket: " + std::string(std::strerror(errno)));
  // getsockopt overwrites size with the length it wrote, so it is set again for each call.
  size = sizeof type;
  getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size);
  sockaddr_storage address{};
  socklen_t addressSize = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressSize);
  // A failed type or address query leaves the zero it started with, which is refused here too.
  if (!listening || type != SOCK_STREAM || (address.ss_family != AF_INET && address.ss_family != AF_INET6))
    throw std::runtime_error("LISTEN_FDS: descriptor 3 is not a listening TCP socket");
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace orchard::server
