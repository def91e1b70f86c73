// How fast a record's level may rise: no faster than the game can be played since the device's first post.
//
// A device's clock starts at its first post (refused or not) from level 0; a record that existed before the
// limit was first switched on starts its clock then, from its level then. At time t the device may hold
// at most
//     base level + firstPostLevels + (t - clock start) / secondsPerLevel      (whole levels)
// so a player who progressed offline is accepted as soon as the time since the first post could have
// carried the level, and a forged post can never be ahead of someone who played without stop since then.
// A post at or below the level the record already has is always accepted.
#pragma once

#include <cstdint>
#include <string>

namespace orchard::server {

struct RiseLimit {
  std::int64_t secondsPerLevel = 0;  // the least playing time of one level; 0 turns the limit off
  std::int32_t firstPostLevels = 0;  // levels allowed at once: the first post's level, and a few quick ones

  bool On() const { return secondsPerLevel > 0; }
};

// The limit of a world board: at most one level a second (the game's fastest clears take longer, see
// server/README.md) and 5 levels at once.
inline constexpr RiseLimit kWorldBoardRiseLimit{1, 5};

// Where a device's clock started: the time of its first post (unix seconds) and the level it had then.
struct RiseClock {
  std::int64_t startedAtUnix = 0;
  std::int32_t baseLevel = 0;
};

// The highest level the device may hold at `atUnix` (a clock that reads earlier than the start counts
// as no time played); any level while the limit is off.
std::int32_t HighestLevelAllowed(const RiseLimit& limit, const RiseClock& clock, std::int64_t atUnix);

// The reason a refused post gives, for its reply and the access log.
std::string RiseRefusal(const RiseLimit& limit, std::int32_t posted, std::int32_t allowed);

}  // namespace orchard::server
