#include "server/protocol/name_cleaner.hpp"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace orchard::server {
namespace {

// Decodes what is valid and skips each byte that does not start a valid sequence.
std::vector<utf8proc_int32_t> ValidCodePoints(std::string_view raw) {
  std::vector<utf8proc_int32_t> points;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(raw.data());
  std::size_t at = 0;
  while (at < raw.size()) {
    utf8proc_int32_t point = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(raw.size() - at), &point);
    if (length <= 0) {
      ++at;
      continue;
    }
    points.push_back(point);
    at += static_cast<std::size_t>(length);
  }
  return points;
}

std::string Encode(const std::vector<utf8proc_int32_t>& points) {
  std::string out;
  for (utf8proc_int32_t point : points) {
    utf8proc_uint8_t buffer[4];
    const utf8proc_ssize_t length = utf8proc_encode_char(point, buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  }
  return out;
}

bool IsKept(utf8proc_int32_t point) {
  if (point == ';') return false;
  switch (utf8proc_category(point)) {
    case UTF8PROC_CATEGORY_CC:  // controls, line feed and carriage return among them
    case UTF8PROC_CATEGORY_CF:  // format: bidirectional overrides, isolates, zero-width joiners
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:  // line and paragraph separators would break a row on some screens
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      return true;
  }
}

bool IsSpace(utf8proc_int32_t point) { return utf8proc_category(point) == UTF8PROC_CATEGORY_ZS; }

}  // namespace

std::string CleanName(std::string_view raw) {
  std::vector<utf8proc_int32_t> kept;
  for (utf8proc_int32_t point : ValidCodePoints(raw)) {
    if (IsKept(point)) kept.push_back(point);
  }
  // Composition only joins kept characters, so filtering first cannot leave a removed one inside a pair.
  const std::string filtered = Encode(kept);
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(filtered.data()),
                   static_cast<utf8proc_ssize_t>(filtered.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
  const std::vector<utf8proc_int32_t> normal =
      length < 0 ? kept
                 : ValidCodePoints(std::string_view(reinterpret_cast<const char*>(composed),
                                                    static_cast<std::size_t>(length)));

  std::size_t first = 0;
  while (first < normal.size() && IsSpace(normal[first])) ++first;
  std::size_t last = normal.size();
  while (last > first && IsSpace(normal[last - 1])) --last;
  if (last - first > kMaxNameCodePoints) {
    last = first + kMaxNameCodePoints;
    while (last > first && IsSpace(normal[last - 1])) --last;  // a cut can leave a trailing space
  }
  const std::vector<utf8proc_int32_t> name(normal.begin() + static_cast<std::ptrdiff_t>(first),
                                           normal.begin() + static_cast<std::ptrdiff_t>(last));
  return name.empty() ? std::string("NoName") : Encode(name);
}

}  // namespace orchard::server
