// The HTTP front's limits and listening address.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orchard::server {

struct HttpSettings {
  std::string listen = "127.0.0.1";
  std::uint16_t port = 8642;  // 0 picks a free port (tests)
  int workers = 0;            // 0: one per core, at most 8
  int inheritedSocket = -1;   // a socket handed over (server/ops/inherited_socket.hpp); then listen/port are unused

  std::size_t maxTargetBytes = 2048;  // request line target
  std::size_t maxHeaderBytes = 8192;  // request line and all header lines together
  std::size_t maxHeaderCount = 64;
  std::size_t maxFormBody = 4 * 1024;
  std::size_t maxUploadBody = 600 * 1024;
  std::size_t maxEventsBody = 64 * 1024;  // a batch of 100 events takes about 20 KB

  std::chrono::milliseconds headerTimeout{10'000};  // from the first byte of a request to its last header
  std::chrono::milliseconds bodyTimeout{30'000};    // to read the body, and again to write the reply
  std::chrono::milliseconds idleTimeout{30'000};    // a kept-alive connection waiting for its next request

  // The kernel's send queue of one connection (it counts this twice): bounds the memory of a peer that
  // pipelines requests and reads nothing; a reply larger than this is sent as the peer reads it.
  std::size_t sendBufferBytes = 128 * 1024;

  std::size_t maxConnections = 20'000;
  std::size_t maxConnectionsPerAddress = 256;  // trusted proxies are exempt
  double ratePerSecond = 100;                  // per client address; 0 turns the limit off
  double rateBurst = 400;
  // IPv6 clients are counted per network of this prefix length (the rate limit, the upload share): a host
  // is given a /64 and may rotate through it. 128 counts each address.
  int ipv6PrefixLength = 64;
  std::vector<std::string> trustedProxies;
  // Where the operator is told of timeouts, of running out of descriptors and of too few of them at start;
  // null: standard error.
  std::function<void(const std::string& line)> tellOperator;
};

}  // namespace orchard::server
