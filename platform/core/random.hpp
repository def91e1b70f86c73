#pragma once
// The game's one random generator: std::mt19937_64 seeded once, with the mapping from raw draws to
// ranges written here (not std::uniform_*_distribution), so the same seed gives the same draws with any
// standard library. Both ranges are closed: Range(0, 4) yields 0, 1, 2, 3 or 4.

#include <cstdint>
#include <random>

namespace orchard {

class Random {
 public:
  explicit Random(uint64_t seed = 0) : engine_(seed) {}

  // Restarts the sequence.
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Uniform integer in [lo, hi], both ends included; lo > hi swaps them. Unbiased (rejection sampling).
  int Range(int lo, int hi);
  // Uniform float in [lo, hi], both ends reachable; lo > hi swaps them.
  float Range(float lo, float hi);
  // Uniform float in [0, 1].
  float value();

 private:
  std::mt19937_64 engine_;
};

}  // namespace orchard
