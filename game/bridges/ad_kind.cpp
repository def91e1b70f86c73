/*
 * Turns a kind into its name for log lines, and the host's text into a number that may still match
 * no kind, which the caller has to check.
 */
#include "game/bridges/ad_kind.hpp"

#include <charconv>
#include <string>

namespace orchard {

std::string NameOf(AndroidToolEnum kind) {
  switch (kind) {
    case AndroidToolEnum::None:
      return "None";
    case AndroidToolEnum::VideoClick:
      return "VideoClick";
  }
  return std::to_string(static_cast<int32_t>(kind));
}

std::optional<int32_t> ParseAdKindNumber(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return std::nullopt;
  // For "\t1\r\n" first and last are both 1, so the length is 1 and "1" remains.
  text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
  // from_chars takes a minus but no plus; a plus followed by a minus is no number.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at "1a" without an error, so the end is compared too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace orchard
