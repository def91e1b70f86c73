#include "platform/core/random.hpp"

#include <utility>

namespace orchard {

int Random::Range(int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  // Span as unsigned 64-bit (up to 2^32 values); reject the top partial block so every value is equally likely.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(draw % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 both reachable, every float step equally likely.
  constexpr uint64_t steps = (1u << 24) - 1;
  return static_cast<float>(static_cast<double>(engine_() >> 40) / static_cast<double>(steps));
}

float Random::Range(float lo, float hi) {
  if (lo > hi) std::swap(lo, hi);
  float result = lo + (hi - lo) * value();
  return result > hi ? hi : result;
}

}  // namespace orchard
