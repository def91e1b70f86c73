/*
 * Filters a signal one sample per call, carrying state between calls, so each signal needs its own
 * instance and samples in order.
 */
#include "tools/sound-synth/synth/filter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orchard::synth {

StateVariableFilter::Outputs StateVariableFilter::process(float input, double cutoff, double resonance) {
  // The tangent below grows without bound towards half the rate, so the cutoff stops short of it.
  const double limited = std::clamp(cutoff, 10.0, 0.45 * rate_);
  const double g = std::tan(std::numbers::pi * limited / rate_);
  const double k = 1.0 / std::max(resonance, 0.1);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = input - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // Both outputs are computed from the old state, so these updates must come after v1 and v2.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(input - k * v1 - v2)};
}

HighPass::HighPass(int rate, double cutoff) : coefficient_(1.0 / (1.0 + 2.0 * std::numbers::pi * cutoff / rate)) {}

float HighPass::process(float input) {
  // A constant input adds no difference, so the output decays to zero.
  lastOutput_ = coefficient_ * (lastOutput_ + input - lastInput_);
  lastInput_ = input;
  return static_cast<float>(lastOutput_);
}

LowPass::LowPass(int rate, double cutoff) : coefficient_(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate)) {}

float LowPass::process(float input) {
  // Moves a fixed fraction towards the input: 1400 Hz at 22050 gives about 0.33 a sample.
  state_ += coefficient_ * (input - state_);
  return static_cast<float>(state_);
}

}  // namespace orchard::synth
