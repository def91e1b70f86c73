#pragma once
// Player names as the board records carry them: a record cannot hold ";" or a line feed, so both are
// removed before anything else looks at a name.

#include <string>
#include <string_view>

namespace orchard {

inline constexpr const char* kNoName = "NoName";

// `name` without its ";" and line feeds (everything else, a carriage return included, stays).
std::string StripRecordSeparators(std::string_view name);

// The name a post sends for a stored name: stripped, and "NoName" when nothing is left.
std::string NameToPost(std::string_view storedName);

}  // namespace orchard
