// Which address a request comes from, for the rate limit and the log: the TCP peer, or, when the peer is a
// trusted proxy, the nearest address in X-Forwarded-For that is not itself a trusted proxy.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orchard::server {

// The address in canonical text form (inet_ntop), or an empty string when `text` is no IPv4/IPv6 address.
// IPv4-mapped IPv6 addresses ("::ffff:1.2.3.4") become plain IPv4.
std::string CanonicalAddress(std::string_view text);

// The key a client is counted under (rate limit, upload share): an IPv4 address as it is, an IPv6 address
// as its network of `ipv6PrefixLength` bits ("2001:db8:0:7::/64"), since a host is given a whole /64.
// `canonicalAddress` must be canonical; anything else is returned as it is.
std::string CountedAs(const std::string& canonicalAddress, int ipv6PrefixLength);

class TrustedProxies {
 public:
  // Throws std::invalid_argument naming an entry that is not an IP address.
  explicit TrustedProxies(const std::vector<std::string>& addresses);
  bool Contains(const std::string& canonicalAddress) const { return set_.count(canonicalAddress) > 0; }

  // `peer` must be canonical. An X-Forwarded-For entry that is not an address stops the walk: everything
  // left of it could have been written by the client, so the last trusted hop is answered instead.
  std::string ClientOf(const std::string& peer, std::string_view forwardedFor) const;

 private:
  std::unordered_set<std::string> set_;
};

}  // namespace orchard::server
