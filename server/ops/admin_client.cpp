/*
 * Makes one blocking HTTP POST over a plain socket and returns the status and body. The request
 * asks the server to close the connection, so the end of the stream marks the end of the reply and
 * no length has to be parsed.
 */
#include "server/ops/admin_client.hpp"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace orchard::server {

AdminReply SendAdminRequest(const std::string& host, std::uint16_t port, const std::string& path,
                            const std::string& token, const std::string& formBody) {
  const std::string target = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
  const std::string where = target + ":" + std::to_string(port);
  addrinfo hints{};
  // Numeric only, so no name lookup takes place.
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(target.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    throw std::runtime_error("operator request: " + where + " is not a numeric address");
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> address(found, &::freeaddrinfo);
  const int fd = ::socket(address->ai_family, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("operator request: no server answers on " + where);
  }
  const std::string request = "POST " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n" +
                              "Content-Type: application/x-www-form-urlencoded\r\nX-Orchard-Admin-Token: " + token +
                              "\r\nContent-Length: " + std::to_string(formBody.size()) + "\r\n\r\n" + formBody;
  std::string reply;
  // A short or failed send skips the reading loop; the empty reply then fails the HTTP check
  // below.
  bool sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  char chunk[4096];
  for (ssize_t n; sent && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) reply.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  const std::size_t headerEnd = reply.find("\r\n\r\n");
  if (reply.compare(0, 9, "HTTP/1.1 ") != 0 || headerEnd == std::string::npos) {
    throw std::runtime_error("operator request: no HTTP reply from " + where);
  }
  // In "HTTP/1.1 200 OK" the status is the three characters from index 9; the body starts after
  // the four of the blank line.
  return AdminReply{std::stoi(reply.substr(9, 3)), reply.substr(headerEnd + 4)};
}

}  // namespace orchard::server
