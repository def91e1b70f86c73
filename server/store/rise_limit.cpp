#include "server/store/rise_limit.hpp"

#include <algorithm>
#include <limits>

namespace orchard::server {

std::int32_t HighestLevelAllowed(const RiseLimit& limit, const RiseClock& clock, std::int64_t atUnix) {
  if (!limit.On()) return std::numeric_limits<std::int32_t>::max();
  const std::int64_t played = std::max<std::int64_t>(0, atUnix - clock.startedAtUnix);
  const std::int64_t allowed = std::int64_t{clock.baseLevel} + limit.firstPostLevels + played / limit.secondsPerLevel;
  return static_cast<std::int32_t>(std::min<std::int64_t>(allowed, std::numeric_limits<std::int32_t>::max()));
}

std::string RiseRefusal(const RiseLimit& limit, std::int32_t posted, std::int32_t allowed) {
  return "not stored: level " + std::to_string(posted) + " rises faster than the game can be played: this device " +
         "may hold level " + std::to_string(allowed) + " by now (one level per " +
         std::to_string(limit.secondsPerLevel) + " s since its first post, " + std::to_string(limit.firstPostLevels) +
         " at once)";
}

}  // namespace orchard::server
