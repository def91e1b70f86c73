#pragma once
// The random choices of a turning ring: its spin mode and its random speeds.

#include <cstdint>
#include <vector>

#include "platform/core/random.hpp"

namespace orchard {

// Curve mode comes one time in two below level 50 and two in three from level 50, and never without
// curves: 0 is random-speed mode, 1 or 2 curve mode.
int32_t DrawRingSpinType(Random& random, bool hasCurves, int32_t level);

// A speed in [-299, 300]; a slow one (-100 to 100 inclusive) is replaced by a random entry of
// rotSpeed. An empty rotSpeed keeps the slow draw (`replacementMissing` tells the caller to log it).
struct RingSpeedDraw {
  float speed = 0;
  bool replacementMissing = false;
};
RingSpeedDraw DrawRingSpeed(Random& random, const std::vector<float>& rotSpeed);

// Seconds to the next speed change: [2.2, 7.2].
float DrawRingSpeedDelay(Random& random);

}  // namespace orchard
