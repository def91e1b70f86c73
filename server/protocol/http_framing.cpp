/*
 * These functions scan raw bytes without copying them, and each accepts input that has only partly
 * arrived. RequestTargetOf cuts the target out of the first line and passes it to OriginFormOf;
 * what they return may point into the caller's buffer, which must outlive it.
 */
#include "server/protocol/http_framing.hpp"

#include <strings.h>

namespace orchard::server {

bool HasFoldedHeaderLine(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, bytes.find("\r\n\r\n"));
  for (std::size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
    // A CRLF at the very end of the bytes so far is not yet a fold; the next byte decides.
    if (at + 2 < head.size() && (head[at + 2] == ' ' || head[at + 2] == '\t')) return true;
  }
  return false;
}

bool HasBareLineFeed(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
    // An LF at position 0 counts as bare, since no CR is visible before it.
    if (at == 0 || bytes[at - 1] != '\r') return true;
  }
  return false;
}

std::string_view RequestTargetOf(std::string_view bytes) {
  const std::size_t lineEnd = bytes.find("\r\n");
  if (lineEnd == std::string_view::npos) return {};
  const std::string_view line = bytes.substr(0, lineEnd);
  const std::size_t start = line.find(' ');
  if (start == std::string_view::npos) return {};
  const std::size_t end = line.find(' ', start + 1);
  return OriginFormOf(line.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
}

std::string_view OriginFormOf(std::string_view target) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    // The size is tested first because a string_view need not end in a null byte.
    if (target.size() < scheme.size() || strncasecmp(target.data(), scheme.data(), scheme.size()) != 0) continue;
    const std::string_view rest = target.substr(scheme.size());
    const std::size_t path = rest.find('/');
    return path == std::string_view::npos ? std::string_view("/") : rest.substr(path);
  }
  return target;
}

}  // namespace orchard::server
