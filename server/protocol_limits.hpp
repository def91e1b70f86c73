// The ranges a valid request must keep to; all are settings of the server.
#pragma once

#include <cstdint>

namespace orchard::server {

struct ProtocolLimits {
  std::int32_t maxScore = 1'000'000;  // the highest level a post may carry
  std::int32_t maxWeapon = 99;        // the highest knife number of the game build
  std::int32_t builtInAvatars = 32;   // avatar numbers 1..builtInAvatars are built in
  std::int32_t listCap = 100;         // "limit" of "GetScore.php" is clamped to this
};

}  // namespace orchard::server
