/*
 * Splits a server reply into lines, each line into fields at ";", and reads a field as a number
 * only when asked. Splitting accepts any text; a missing or malformed field shows up as nullopt
 * from the accessor. Callers can therefore use the good fields of a record before they meet a bad
 * one.
 */
#include "game/ranking/record_grammar.hpp"

#include <charconv>

namespace orchard {
namespace {

// A carriage return counts as blank, so "57\r" reads as 57.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Empty parts are kept, so positions hold: "a;;b" gives "a", "" and "b". Empty text gives one
// empty part, never none.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::optional<int32_t> ParseRecordNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // from_chars takes "-" but not "+".
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // Without this test "+-5" would be read as -5.
    if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text and fit 32 bits: "12a" and "2147483648" both fail.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::string_view> BoardRecord::Text(std::size_t index) const {
  if (index >= fields_.size()) return std::nullopt;
  return fields_[index];
}

std::optional<int32_t> BoardRecord::Number(std::size_t index) const {
  const auto text = Text(index);
  return text ? ParseRecordNumber(*text) : std::nullopt;
}

std::optional<int32_t> BoardRecord::Avatar(std::size_t index, std::size_t builtInAvatars) const {
  const auto number = Number(index);
  // Zero and negative numbers pass, as they mean a photo; only positive ones are held against the
  // count.
  if (!number || (*number > 0 && static_cast<std::size_t>(*number) > builtInAvatars)) return std::nullopt;
  return number;
}

BoardReply ParseBoardReply(std::string_view text) {
  BoardReply reply;
  if (text.empty() || text == "null") return reply;
  reply.noData = false;
  while (text.ends_with('\n')) text.remove_suffix(1);
  for (const std::string& line : Split(text, '\n')) reply.records.emplace_back(Split(line, ';'));
  return reply;
}

bool IsPostConfirmed(std::string_view reply) { return reply == "Done"; }

}  // namespace orchard
