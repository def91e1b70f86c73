// A small blocking HTTP/1.1 client over plain sockets, for driving the server on loopback exactly as
// bytes go over the wire (including requests no library would send).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace orchard::server::testing {

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& lowerName) const {
    auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
  }
};

class HttpConnection {
 public:
  explicit HttpConnection(std::uint16_t port);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  void SendRaw(const std::string& bytes);
  // Reads one reply; nothing when the server closed the connection before a full reply. The reply to a HEAD
  // has no body, whatever its Content-Length says (`toHead`).
  std::optional<HttpReply> ReadReply(bool toHead = false);
  // True when the server has closed the connection (reads end of stream, within a few seconds).
  bool ServerClosed();

  std::optional<HttpReply> Post(const std::string& path, const std::string& body,
                                const std::string& contentType = "application/x-www-form-urlencoded",
                                const std::string& extraHeaders = "");
  std::optional<HttpReply> Get(const std::string& path, const std::string& extraHeaders = "");
  std::optional<HttpReply> Head(const std::string& path, const std::string& extraHeaders = "");

 private:
  bool Fill();
  int fd_ = -1;
  std::string buffer_;
};

// One request on a fresh connection; fails the test (by throwing) when no reply came.
HttpReply PostOnce(std::uint16_t port, const std::string& path, const std::string& body,
                   const std::string& contentType = "application/x-www-form-urlencoded",
                   const std::string& extraHeaders = "");
HttpReply GetOnce(std::uint16_t port, const std::string& path, const std::string& extraHeaders = "");

}  // namespace orchard::server::testing
