#include "tools/sound-synth/synth/oscillator.hpp"

#include <cmath>
#include <numbers>

namespace orchard::synth {
namespace {

// Smooths the jump of a saw or square across one sample, which removes most aliasing.
double polyBlep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

float Oscillator::next(double frequency) {
  const double step = std::fabs(frequency) / rate_;
  double value = 0.0;
  switch (wave_) {
    case Wave::Sine: value = std::sin(2.0 * std::numbers::pi * phase_); break;
    case Wave::Saw: value = 2.0 * phase_ - 1.0 - polyBlep(phase_, step); break;
    // A triangle's harmonics fall off fast enough that the plain shape hardly aliases.
    case Wave::Triangle: value = 1.0 - 4.0 * std::fabs(phase_ - 0.5); break;
    case Wave::Square: {
      const double shifted = std::fmod(phase_ + 0.5, 1.0);
      value = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, step) - polyBlep(shifted, step);
      break;
    }
  }
  phase_ += step;
  phase_ -= std::floor(phase_);
  return static_cast<float>(value);
}

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace orchard::synth
