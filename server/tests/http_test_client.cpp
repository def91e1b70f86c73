/*
 * Speaks HTTP/1.1 by hand over one blocking loopback socket, so a test decides the exact bytes
 * sent. Requests are built as strings and go out through SendRaw; ReadReply takes replies out of
 * buffer_ and calls Fill when it runs short. Bytes past the end of one reply stay in buffer_ for
 * the next ReadReply, so replies come back in the order the server sent them. PostOnce and GetOnce
 * wrap one exchange in a connection of its own.
 */
#include "server/tests/http_test_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace orchard::server::testing {
namespace {

// Bounds a single poll, not a whole reply: the wait starts anew with each Fill.
constexpr int kReadTimeoutMs = 20'000;

std::string Lower(std::string text) {
  // tolower is undefined for negative values, hence the cast through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

HttpConnection::HttpConnection(std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The destructor does not run when a constructor throws, so the socket is closed here first.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    throw std::runtime_error("test client: cannot connect to port " + std::to_string(port));
  }
  // Without this, the kernel may hold back a small write while earlier bytes await
  // acknowledgement.
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

HttpConnection::~HttpConnection() { ::close(fd_); }

void HttpConnection::SendRaw(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the server may close early on purpose; the reply tells
    sent += static_cast<std::size_t>(n);
  }
}

// Timeout, socket error and end of stream all give false; callers cannot tell them apart.
bool HttpConnection::Fill() {
  pollfd waiting{fd_, POLLIN, 0};
  if (::poll(&waiting, 1, kReadTimeoutMs) <= 0) return false;
  char chunk[16384];
  const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<HttpReply> HttpConnection::ReadReply(bool toHead) {
  std::size_t headerEnd;
  while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
    if (!Fill()) return std::nullopt;
  }
  HttpReply reply;
  const std::string head = buffer_.substr(0, headerEnd);
  buffer_.erase(0, headerEnd + 4);
  std::size_t lineEnd = head.find("\r\n");
  const std::string statusLine = head.substr(0, lineEnd);
  // In "HTTP/1.1 404 Not Found" the first blank is at 8, so the three characters from 9 give 404.
  reply.status = std::stoi(statusLine.substr(statusLine.find(' ') + 1, 3));
  while (lineEnd != std::string::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    // The last header line has no line break, because head was cut before the blank line; it runs
    // to the end.
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    // A repeated header keeps only its last value.
    reply.headers[Lower(line.substr(0, colon))] = value;
  }
  // An interim 100 has no body; the real reply follows on the same stream.
  if (reply.status == 100) return ReadReply(toHead);
  // Without a Content-Length the body is taken as empty.
  const std::size_t length = toHead || !reply.headers.count("content-length") ? 0 : std::stoul(reply.headers["content-length"]);
  while (buffer_.size() < length) {
    if (!Fill()) return std::nullopt;
  }
  reply.body = buffer_.substr(0, length);
  buffer_.erase(0, length);
  return reply;
}

// Looks at the socket, not at buffer_. Read the expected replies first: a waiting byte is consumed
// and gives false.
bool HttpConnection::ServerClosed() {
  pollfd waiting{fd_, POLLIN, 0};
  if (::poll(&waiting, 1, kReadTimeoutMs) <= 0) return false;
  char byte;
  return ::recv(fd_, &byte, 1, 0) <= 0;
}

std::optional<HttpReply> HttpConnection::Post(const std::string& path, const std::string& body,
                                              const std::string& contentType, const std::string& extraHeaders) {
  // extraHeaders must be complete lines, each ending in "\r\n", since the blank line is appended
  // directly after them.
  SendRaw("POST " + path + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: " + contentType +
          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
  return ReadReply();
}

std::optional<HttpReply> HttpConnection::Get(const std::string& path, const std::string& extraHeaders) {
  SendRaw("GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extraHeaders + "\r\n");
  return ReadReply();
}

std::optional<HttpReply> HttpConnection::Head(const std::string& path, const std::string& extraHeaders) {
  SendRaw("HEAD " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extraHeaders + "\r\n");
  return ReadReply(true);
}

HttpReply PostOnce(std::uint16_t port, const std::string& path, const std::string& body, const std::string& contentType,
                   const std::string& extraHeaders) {
  HttpConnection connection(port);
  std::optional<HttpReply> reply = connection.Post(path, body, contentType, extraHeaders);
  if (!reply) throw std::runtime_error("test client: no reply to POST " + path);
  return *reply;
}

HttpReply GetOnce(std::uint16_t port, const std::string& path, const std::string& extraHeaders) {
  HttpConnection connection(port);
  std::optional<HttpReply> reply = connection.Get(path, extraHeaders);
  if (!reply) throw std::runtime_error("test client: no reply to GET " + path);
  return *reply;
}

}  // namespace orchard::server::testing
