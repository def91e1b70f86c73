// Sends an operator request to a running server on this machine (see ServiceSettings::adminToken).
#pragma once

#include <cstdint>
#include <string>

namespace orchard::server {

struct AdminReply {
  int status = 0;
  std::string body;
};

// POSTs `formBody` to `path` on `host`:`port` (a numeric address; an unspecified one such as 0.0.0.0
// means loopback) with the admin token, and reads the reply. Throws std::runtime_error naming the
// address when the server cannot be reached or answers something that is not HTTP.
AdminReply SendAdminRequest(const std::string& host, std::uint16_t port, const std::string& path,
                            const std::string& token, const std::string& formBody);

}  // namespace orchard::server
