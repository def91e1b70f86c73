/*
 * Brings addresses to one spelling so that they can be compared as plain strings. The configured
 * proxies and the X-Forwarded-For entries both go through CanonicalAddress, which lets ClientOf
 * look an entry up in the set. CountedAs starts from the same form and widens an IPv6 address to
 * its network.
 */
#include "server/http/client_address.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace orchard::server {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string CanonicalAddress(std::string_view text) {
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string address(Trim(text));
  char buffer[INET6_ADDRSTRLEN];
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, buffer, sizeof buffer);
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return {};
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, &v6.s6_addr[12], 4);
    return inet_ntop(AF_INET, &v4, buffer, sizeof buffer);
  }
  return inet_ntop(AF_INET6, &v6, buffer, sizeof buffer);
}

std::string CountedAs(const std::string& canonicalAddress, int ipv6PrefixLength) {
  in6_addr v6{};
  // An IPv4 address fails the IPv6 parse and so comes back unchanged.
  if (ipv6PrefixLength >= 128 || inet_pton(AF_INET6, canonicalAddress.c_str(), &v6) != 1) return canonicalAddress;
  const int bits = std::max(ipv6PrefixLength, 0);
  for (int byte = 0; byte < 16; ++byte) {
    // How many leading bits of this byte the prefix covers. For 60 bits, byte 7 keeps 4, and the
    // low byte of 0xff00 >> 4 is the mask 0xf0; later bytes become 0.
    const int kept = std::clamp(bits - byte * 8, 0, 8);
    v6.s6_addr[byte] &= static_cast<unsigned char>(0xff00 >> kept);
  }
  char buffer[INET6_ADDRSTRLEN];
  return std::string(inet_ntop(AF_INET6, &v6, buffer, sizeof buffer)) + "/" + std::to_string(bits);
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) {
    std::string canonical = CanonicalAddress(address);
    if (canonical.empty()) throw std::invalid_argument("trusted proxy \"" + address + "\" is not an IP address");
    set_.insert(std::move(canonical));
  }
}

std::string TrustedProxies::ClientOf(const std::string& peer, std::string_view forwardedFor) const {
  std::string client = peer;
  // An untrusted peer could have written the header itself, so it is ignored.
  if (!Contains(peer)) return client;
  // Walk from the right: each hop appended the address it saw.
  while (!forwardedFor.empty()) {
    const std::size_t comma = forwardedFor.rfind(',');
    const std::string_view entry = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
    forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    std::string address = CanonicalAddress(entry);
    if (address.empty()) break;
    client = std::move(address);
    // With P and Q trusted and P the peer, "A, B, Q" moves the client to Q, then to B, and stops
    // before A. If every entry is trusted, the leftmost is returned.
    if (!Contains(client)) break;
  }
  return client;
}

}  // namespace orchard::server
