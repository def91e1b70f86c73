/*
 * Cleans names byte by byte, which leaves UTF-8 intact because neither removed character occurs
 * inside a multi-byte sequence.
 */
#include "game/ranking/player_name.hpp"

namespace orchard {

std::string StripRecordSeparators(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  for (char c : name)
    if (c != ';' && c != '\n') kept += c;
  return kept;
}

std::string NameToPost(std::string_view storedName) {
  std::string name = StripRecordSeparators(storedName);
  return name.empty() ? kNoName : name;
}

}  // namespace orchard
