/*
 * Replaces invalid bytes in UTF-8 text and shortens it by whole code points. ValidUtf8 and
 * LimitCodePoints step forward with the same strict sequence check, while DropLastCodePoint walks
 * back from the end.
 */
#include <cstdint>

#include "platform/ui/text_rasterizer.hpp"

namespace orchard {
namespace {

// The length of the valid UTF-8 sequence at `at`, or 0.
size_t SequenceLength(const std::string& s, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t lead = byte(at);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  // The mask drops the length bits of the lead byte: E2 82 AC has length 3, mask 0x0F, and builds
  // up 0x2, 0x82, 0x20AC.
  uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
  // Overlong forms, surrogates and values past U+10FFFF are not valid.
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string ValidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t length = SequenceLength(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skipping a single byte lets a valid sequence start right after a bad one; a cut-off E2 82
      // yields two replacement characters.
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

std::string LimitCodePoints(const std::string& utf8, int limit) {
  // Zero or less means no limit.
  if (limit <= 0) return utf8;
  size_t at = 0;
  for (int count = 0; at < utf8.size() && count < limit; ++count) {
    size_t length = SequenceLength(utf8, at);
    at += length == 0 ? 1 : length;
  }
  return utf8.substr(0, at);
}

std::string DropLastCodePoint(const std::string& utf8) {
  if (utf8.empty()) return utf8;
  // From index 3 of 61 E2 82 AC the loop steps back to the lead byte at 1, leaving 61.
  size_t at = utf8.size() - 1;
  while (at > 0 && (static_cast<uint8_t>(utf8[at]) & 0xC0) == 0x80) --at;
  return utf8.substr(0, at);
}

}  // namespace orchard
