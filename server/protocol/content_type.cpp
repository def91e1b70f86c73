/*
 * The text before the first semicolon is trimmed of spaces and tabs and compared with the expected
 * type, and a mismatch throws 415.
 */
#include "server/protocol/content_type.hpp"

#include <cctype>
#include <string>

#include "server/protocol/request_error.hpp"

namespace orchard::server {

void RequireContentType(std::string_view contentType, std::string_view expected) {
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  // Equal sizes are required first, which keeps expected[i] in range below.
  bool matches = type.size() == expected.size();
  for (std::size_t i = 0; matches && i < type.size(); ++i) {
    // Only the received type is lowered, so `expected` must be passed in lower case.
    matches = std::tolower(static_cast<unsigned char>(type[i])) == expected[i];
  }
  if (!matches) {
    throw RequestError(415, type.empty() ? "this body needs Content-Type " + std::string(expected)
                                         : "Content-Type \"" + std::string(type.substr(0, 60)) + "\" is not " +
                                               std::string(expected));
  }
}

}  // namespace orchard::server
