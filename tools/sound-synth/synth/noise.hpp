#pragma once
// White noise from a fixed seed (xorshift32): the same seed gives the same sound on every machine.

#include <cstdint>

namespace orchard::synth {

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9U) {}

  // Uniform in [-1, 1).
  float next() { return static_cast<float>(nextBits() >> 8) / static_cast<float>(1U << 23) - 1.0F; }
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(nextBits() >> 8) / (1U << 24)); }

 private:
  std::uint32_t nextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t state_;
};

}  // namespace orchard::synth
