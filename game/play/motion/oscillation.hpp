#pragma once
// The per-axis oscillation behind the trigonometric motion components: each axis of a base value moves
// by wave(t × frequency) × amplitude, where t is the scene's shared clock (seconds since the scene
// was loaded), so every oscillating object stays in phase with the others.

#include "platform/core/math.hpp"

namespace orchard {

enum class Wave { Sine, Cosine, Tangent };

// The wave of each axis.
struct AxisWaves {
  Wave x = Wave::Sine;
  Wave y = Wave::Sine;
  Wave z = Wave::Sine;
};

// base.a + wave.a(t × frequency.a) × amplitude.a on each axis a.
Vec3 Oscillate(Vec3 base, Vec3 amplitude, Vec3 frequency, float t, AxisWaves waves);

// Below this squared length a vector counts as zero (the rotation's guard).
inline constexpr float kZeroVectorSquared = 1e-10f;
bool IsZeroVector(Vec3 v);

}  // namespace orchard
