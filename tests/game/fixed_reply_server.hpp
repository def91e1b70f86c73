#pragma once
// A small HTTP server on loopback for the ranking scenarios: it answers each request by the last part of
// its path with a fixed text ("Done" for the post, crafted board replies for the fetches), so the game's
// handling of replies the real server never gives can be played. One connection at a time, each closed
// after its reply.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace orchard::testing {

class FixedReplyServer {
 public:
  // `replies`: file name ("PostScore.php", ...) → body; other paths get a 404 page.
  explicit FixedReplyServer(std::map<std::string, std::string> replies) : replies_(std::move(replies)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FixedReplyServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      Answer(connection);
      close(connection);
    }
  }
  void Answer(int connection) {
    std::string request;
    char chunk[4096];
    std::size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos) {
      const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
      if (got <= 0) return;
      request.append(chunk, static_cast<std::size_t>(got));
      headerEnd = request.find("\r\n\r\n");
    }
    const std::size_t lengthAt = request.find("Content-Length: ");
    const std::size_t bodyLength = lengthAt < headerEnd ? std::stoul(request.substr(lengthAt + 16)) : 0;
    while (request.size() < headerEnd + 4 + bodyLength) {
      const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
      if (got <= 0) return;
      request.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const auto reply = replies_.find(path.substr(path.rfind('/') + 1));
    const bool found = reply != replies_.end();
    const std::string body = found ? reply->second : "<html><body>404 Not Found</body></html>";
    const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                             "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    const std::string whole = head + body;
    send(connection, whole.data(), whole.size(), MSG_NOSIGNAL);
  }

  std::map<std::string, std::string> replies_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orchard::testing
