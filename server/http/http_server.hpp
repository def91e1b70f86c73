// The HTTP/1.1 front: keep-alive, every request limit of HttpSettings, per-address rate limit and
// connection caps, an access log line per request, and a graceful stop. The protocol itself is
// ScoreService's; this layer only moves bytes and enforces limits.
#pragma once

#include <cstdint>
#include <memory>

#include "server/service/access_log.hpp"
#include "server/http/http_settings.hpp"
#include "server/service/score_service.hpp"

namespace orchard::server {

class HttpServer {
 public:
  HttpServer(HttpSettings settings, ScoreService& service, AccessLog& log);
  ~HttpServer();

  // Binds and starts the worker threads; returns the port bound. Throws std::runtime_error naming the
  // address when it cannot bind.
  std::uint16_t Start();
  // Stops accepting, closes every connection that is not mid-reply (idle, or a request half received),
  // lets requests in flight finish and be answered (with "Connection: close"), drops with a reset a reply
  // still unsent 2 s later, then returns once every worker thread has ended. Safe to call more than once.
  void Shutdown();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orchard::server
