// Raw request bytes through the same Beast parser settings the server uses, split at a byte the input
// chooses, as a network would split them, and through the server's own checks of raw framing.
#include <utility>  // Boost 1.74's Asio uses std::exchange without including this

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <string_view>

#include "server/protocol/http_framing.hpp"

namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t split = data[0] % size;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  const std::string_view raw(bytes, length);
  (void)orchard::server::HasFoldedHeaderLine(raw);
  (void)orchard::server::HasBareLineFeed(raw);
  const std::string_view target = orchard::server::RequestTargetOf(raw);
  const bool inInput =
      target.empty() || (target.data() >= raw.data() && target.data() + target.size() <= raw.data() + raw.size());
  if (!inInput && target != "/") __builtin_trap();  // a target views the request line, or is the root
  http::request_parser<http::string_body> parser;
  parser.header_limit(8192);
  parser.body_limit(600 * 1024);
  boost::beast::error_code error;
  std::size_t used = parser.put(boost::asio::buffer(bytes, std::min(split, length)), error);
  if (error == http::error::need_more) error = {};
  // As a read loop does: feed what is left while the message is unfinished.
  while (!error && !parser.is_done() && used < length) {
    const std::size_t more = parser.put(boost::asio::buffer(bytes + used, length - used), error);
    if (error == http::error::need_more || more == 0) break;
    used += more;
  }
  if (!error && parser.is_header_done()) {
    const auto& request = parser.get();
    (void)request.target().size();
    (void)request.keep_alive();
  }
  return 0;
}
