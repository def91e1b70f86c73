/*
 * Evaluates the chosen wave on each axis and adds it to a base vector, keeping no state between
 * calls.
 */
#include "game/play/motion/oscillation.hpp"

#include <cmath>

namespace orchard {

namespace {

float WaveAt(Wave wave, float phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(phase);
    case Wave::Cosine:
      return std::cos(phase);
    case Wave::Tangent:
      return std::tan(phase);
  }
  return 0;
}

}  // namespace

Vec3 Oscillate(Vec3 base, Vec3 amplitude, Vec3 frequency, float t, AxisWaves waves) {
  return {base.x + WaveAt(waves.x, t * frequency.x) * amplitude.x,
          base.y + WaveAt(waves.y, t * frequency.y) * amplitude.y,
          base.z + WaveAt(waves.z, t * frequency.z) * amplitude.z};
}

// Comparing squared lengths saves a square root; the limit of 1e-10 stands for a length of 1e-5.
bool IsZeroVector(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z < kZeroVectorSquared; }

}  // namespace orchard
