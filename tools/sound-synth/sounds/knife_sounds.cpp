#include <cmath>
#include <numbers>
#include <utility>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/envelope.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/instruments.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/noise.hpp"
#include "tools/sound-synth/synth/oscillator.hpp"
#include "tools/sound-synth/synth/score.hpp"

namespace orchard::synth {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Air torn by a blade: band-passed noise whose centre rises to a peak and falls, loudest at the peak.
struct Swish {
  double length;
  double peakAt;  // fraction of the length
  double startHz;
  double peakHz;
  double endHz;
  double resonance;
  std::uint32_t seed;
  double flutterHz = 0.0;  // a spinning blade cuts the air in pulses
};

Sound swish(const Swish& shape) {
  Noise noise(shape.seed);
  StateVariableFilter narrow(kRate);
  StateVariableFilter wide(kRate);
  return generate(kRate, shape.length, [&](double t) {
    const double x = t / shape.length;
    // Pitch follows the swing: up to the peak, then down (an exponential path sounds even to the ear).
    const double centre =
        x < shape.peakAt ? shape.startHz * std::pow(shape.peakHz / shape.startHz, x / shape.peakAt)
                         : shape.peakHz * std::pow(shape.endHz / shape.peakHz, (x - shape.peakAt) / (1.0 - shape.peakAt));
    const float input = noise.next();
    const float tone = narrow.process(input, centre, shape.resonance).band;
    const float air = wide.process(input, centre * 1.8, 0.5).band;
    const double flutter = shape.flutterHz > 0.0 ? 0.65 + 0.35 * std::cos(kTwoPi * shape.flutterHz * t) : 1.0;
    return (tone + 0.2F * air) * swell(t, shape.length, shape.peakAt) * flutter;
  });
}

// A faint metallic ring that rides a light blade's swing.
Sound zing(double length, double fromHz, double toHz) {
  Oscillator ring(Wave::Sine, kRate);
  return generate(kRate, length, [&](double t) {
    return ring.next(fromHz * std::pow(toHz / fromHz, t / length)) * swell(t, length, 0.4);
  });
}

// A periodic hum: every partial and the tremolo complete whole cycles in the loop, so it repeats seamlessly.
Sound hum(double loopSeconds, std::initializer_list<std::pair<double, double>> partials, double tremoloHz,
          double tremoloDepth) {
  return generate(22050, loopSeconds, [&](double t) {
    double value = 0.0;
    for (const auto& [hz, level] : partials) value += level * std::sin(kTwoPi * hz * t);
    return value * (1.0 - tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * tremoloHz * t)));
  });
}

}  // namespace

Sound knifeThrow(Throw kind) {
  Sound sound = Sound::silence(kRate, 0.55);
  switch (kind) {
    case Throw::Default:
      mixInto(sound, swish({0.32, 0.45, 600.0, 2600.0, 900.0, 3.0, 11, 22.0}), 0.0);
      break;
    case Throw::Light:
      mixInto(sound, swish({0.24, 0.4, 1400.0, 5200.0, 2200.0, 3.5, 12}), 0.0);
      mixInto(sound, zing(0.24, 3100.0, 4200.0), 0.0, 0.08F);
      break;
    case Throw::Heavy:
      mixInto(sound, swish({0.46, 0.5, 220.0, 1200.0, 300.0, 2.2, 13, 12.0}), 0.0);
      mixInto(sound, swish({0.46, 0.5, 90.0, 380.0, 110.0, 0.9, 14}), 0.0, 0.7F);
      break;
    case Throw::Double:
      mixInto(sound, swish({0.16, 0.45, 900.0, 3400.0, 1300.0, 3.0, 15}), 0.0);
      mixInto(sound, swish({0.2, 0.45, 800.0, 3000.0, 1000.0, 3.0, 16}), 0.13, 0.9F);
      break;
    case Throw::Magic:
      mixInto(sound, swish({0.3, 0.45, 700.0, 3000.0, 1000.0, 3.0, 17, 18.0}), 0.0);
      renderPart(sound, 400.0, melody("E6:0.5 G#6:0.5 B6:0.5 E7:1", 0.33), bell, 0.09F);
      break;
  }
  masterOneShot(sound, std::nullopt, -1.0);
  return sound;
}

Sound knifeIdleHum() {
  // 110 Hz with a beating second partial; tremolo at 2 Hz: four breaths in the 2 s loop.
  Sound sound = hum(2.0, {{110.0, 0.6}, {220.5, 0.3}, {330.0, 0.12}, {440.0, 0.05}}, 2.0, 0.35);
  masterLoop(sound, -6.0);
  return sound;
}

Sound knifeIdleShimmer() {
  // A glassy, higher hum for the fancier knives: partials of A5 with slow beating.
  Sound sound = hum(2.0, {{880.0, 0.4}, {881.5, 0.3}, {1320.0, 0.18}, {1760.0, 0.08}}, 1.0, 0.5);
  masterLoop(sound, -9.0);
  return sound;
}

}  // namespace orchard::synth
