// Socket activation: a listening socket handed over by whoever started the server, by systemd's
// LISTEN_FDS protocol (the socket is descriptor 3, LISTEN_PID names this process). The game that embeds
// the server uses it too: it opens the loopback socket itself, so its first requests wait in the
// socket's backlog while the server starts instead of being refused.
#pragma once

#include <optional>

namespace orchard::server {

// The handed-over socket, or nothing when LISTEN_FDS is not set for this process. Checks that exactly
// one descriptor was passed and that it is a listening TCP socket; throws std::runtime_error saying what
// is wrong otherwise. Unsets LISTEN_PID and LISTEN_FDS and marks the socket close-on-exec, so nothing
// the server starts inherits it.
std::optional<int> TakeInheritedListenSocket();

}  // namespace orchard::server
