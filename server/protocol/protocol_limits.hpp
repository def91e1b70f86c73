// The ranges a valid request must keep to; all are settings of the server.
#pragma once

#include <cstdint>

#include "server/protocol/game_counts.hpp"

namespace orchard::server {

// The defaults of the avatar and knife ranges are the game's own (read from its scene at build time): a
// record the game cannot show would stop every player's board at that row.
struct ProtocolLimits {
  std::int32_t maxScore = 1'000'000;             // the highest level a post may carry
  std::int32_t maxWeapon = kGameKnives - 1;      // the highest knife number of the game build
  std::int32_t builtInAvatars = kGameAvatars;    // avatar numbers 1..builtInAvatars are built in
  std::int32_t listCap = 100;                    // "limit" of "GetScore.php" is clamped to this
};

}  // namespace orchard::server
