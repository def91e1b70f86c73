// Form bodies through every request validator: any input either parses or is a RequestError.
#include <cstdint>
#include <string_view>

#include "server/protocol/protocol_requests.hpp"
#include "server/protocol/request_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const orchard::server::ProtocolLimits limits;
  try {
    orchard::server::ParsePostScore(body, limits);
  } catch (const orchard::server::RequestError&) {
  }
  try {
    orchard::server::ParseGetScore(body, limits);
  } catch (const orchard::server::RequestError&) {
  }
  try {
    orchard::server::ParseGetMyScore(body);
  } catch (const orchard::server::RequestError&) {
  }
  return 0;
}
