// Turns whatever a client sent as a player name into a name the board can show and the record format can
// carry. Never refuses: a name that cleans to nothing becomes "NoName".
#pragma once

#include <string>
#include <string_view>

namespace orchard::server {

inline constexpr std::size_t kMaxNameCodePoints = 24;

// Drops invalid UTF-8, brings the rest to NFC, removes ";", line breaks, control (Cc), format (Cf, which
// holds the bidirectional overrides and isolates), surrogate, private-use and unassigned characters, trims
// white space at both ends and keeps at most 24 code points.
std::string CleanName(std::string_view raw);

}  // namespace orchard::server
