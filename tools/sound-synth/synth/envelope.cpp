/*
 * Computes note and effect levels as pure functions of time, so a caller may sample them at any
 * rate and in any order.
 */
#include "tools/sound-synth/synth/envelope.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orchard::synth {

double Adsr::at(double t, double gate) const {
  if (t < 0.0) return 0.0;
  // A gate that closes during the attack releases from the level reached: with a 0.25 s attack, a
  // 0.1 s gate fades from 0.4. The strict comparisons also skip the divisions when attack or decay
  // is 0.
  auto held = [this](double s) {
    if (s < attack) return s / attack;
    if (s < attack + decay) return 1.0 - (1.0 - sustain) * (s - attack) / decay;
    return sustain;
  };
  if (t < gate) return held(t);
  const double released = t - gate;
  if (released >= release) return 0.0;
  return held(gate) * (1.0 - released / release);
}

double pluckEnvelope(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double swell(double t, double length, double peakAt) {
  if (t <= 0.0 || t >= length) return 0.0;
  const double x = t / length;
  // The peak is mapped to phase 0.5 wherever it lies. With peakAt 0.4, x = 0.2 gives phase 0.25
  // and level 0.5.
  const double phase = x < peakAt ? 0.5 * x / peakAt : 0.5 + 0.5 * (x - peakAt) / (1.0 - peakAt);
  return std::pow(std::sin(std::numbers::pi * phase), 2.0);
}

}  // namespace orchard::synth
