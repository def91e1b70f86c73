#include <cmath>
#include <numbers>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/noise.hpp"

namespace orchard::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One water droplet: a sine whose pitch leaps up as the bubble closes, fading fast.
Sound droplet(int rate, double hz, double length, double rise) {
  double phase = 0.0;
  return generate(rate, length, [&](double t) {
    phase += hz * (1.0 + rise * t / length) / rate;
    return std::sin(kTwoPi * phase) * std::min(1.0, t / 0.002) * std::exp(-t / (length * 0.3));
  });
}

// Noise through a band pass sliding from `fromHz` to `toHz`, fading with time constant `decay`.
Sound wetNoise(int rate, double length, double fromHz, double toHz, double resonance, double decay,
               std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(rate);
  return generate(rate, length, [&](double t) {
    const double hz = fromHz * std::pow(toHz / fromHz, t / length);
    return filter.process(noise.next(), hz, resonance).band * std::exp(-t / decay);
  });
}

}  // namespace

Sound fruitCut(int variant) {
  constexpr int kRate = 44100;
  const auto seed = static_cast<std::uint32_t>(100 + variant * 17);
  Noise scatter(seed);
  Sound sound = Sound::silence(kRate, 0.45);
  // The blade's bite: a bright, very short scrape.
  mixInto(sound, wetNoise(kRate, 0.05, 6500.0, 4000.0, 0.8, 0.012, seed + 1), 0.0);
  // The flesh giving way: a wet squelch falling in pitch.
  const double squelchHz = variant == 0 ? 1300.0 : 950.0;
  mixInto(sound, wetNoise(kRate, 0.22, squelchHz, squelchHz * 0.35, 2.5, 0.06, seed + 2), 0.008, 1.6F);
  // Juice drops landing around.
  for (int drop = 0; drop < 6; ++drop) {
    const double at = scatter.range(0.03, 0.26);
    const double hz = scatter.range(1100.0, 2600.0);
    mixInto(sound, droplet(kRate, hz, scatter.range(0.025, 0.05), 0.8), at, static_cast<float>(scatter.range(0.12, 0.3)));
  }
  masterOneShot(sound, RoomSettings{0.35, 0.5, 0.12F}, -1.0);
  return sound;
}

Sound drinkPour() {
  constexpr int kRate = 22050;
  Noise scatter(300);
  Sound sound = Sound::silence(kRate, 1.3);
  // A stream of liquid under a run of glugs that rise as the glass fills.
  Sound stream = wetNoise(kRate, 1.1, 450.0, 800.0, 1.4, 10.0, 301);
  shapeLevel(stream, [](double t) { return std::min(1.0, t / 0.08) * std::min(1.0, (1.1 - t) / 0.3); });
  mixInto(sound, stream, 0.0, 0.3F);
  double at = 0.02;
  for (int glug = 0; glug < 9; ++glug) {
    const double hz = 260.0 + glug * 45.0 + scatter.range(-20.0, 20.0);
    mixInto(sound, droplet(kRate, hz, 0.07, 1.2), at, 0.7F);
    at += scatter.range(0.09, 0.13);
  }
  masterOneShot(sound, RoomSettings{0.4, 0.5, 0.15F}, -2.0);
  return sound;
}

}  // namespace orchard::synth
