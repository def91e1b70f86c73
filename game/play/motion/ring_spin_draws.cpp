/*
 * Maps bounded random draws to the spin mode, speed and delay that RandomRotation uses.
 */
#include "game/play/motion/ring_spin_draws.hpp"

namespace orchard {

int32_t DrawRingSpinType(Random& random, bool hasCurves, int32_t level) {
  if (!hasCurves) return 0;
  // Range includes its upper bound, so 0 to 2 gives curve mode for two outcomes in three.
  return random.Range(0, level < 50 ? 1 : 2);
}

RingSpeedDraw DrawRingSpeed(Random& random, const std::vector<float>& rotSpeed) {
  RingSpeedDraw draw;
  const int drawn = random.Range(-299, 300);
  draw.speed = static_cast<float>(drawn);
  // Both limits count as slow: 100 is replaced, 101 stands.
  if (drawn < -100 || drawn > 100) return draw;
  if (rotSpeed.empty()) {
    draw.replacementMissing = true;
    return draw;
  }
  draw.speed = rotSpeed[static_cast<size_t>(random.Range(0, static_cast<int>(rotSpeed.size()) - 1))];
  return draw;
}

float DrawRingSpeedDelay(Random& random) { return random.Range(2.2f, 7.2f); }

}  // namespace orchard
