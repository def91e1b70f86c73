#include <cmath>
#include <numbers>

#include "tools/sound-synth/sounds/recipes.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/instruments.hpp"
#include "tools/sound-synth/synth/master.hpp"
#include "tools/sound-synth/synth/noise.hpp"
#include "tools/sound-synth/synth/oscillator.hpp"
#include "tools/sound-synth/synth/score.hpp"

namespace orchard::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A short band-limited square note with a lowpass that closes as it fades: the classic coin blip.
Sound blip(int rate, double hz, double length, double decay) {
  Oscillator square(Wave::Square, rate);
  Oscillator shine(Wave::Sine, rate);
  StateVariableFilter filter(rate);
  return generate(rate, length, [&](double t) {
    const double level = std::min(1.0, t / 0.002) * std::exp(-t / decay);
    const double value = 0.6 * square.next(hz) + 0.4 * shine.next(2.0 * hz);
    return filter.process(static_cast<float>(value * level), hz * 6.0, 0.7).low;
  });
}

// A wood-block knock: a pitched sine with a tiny noise attack.
Sound knock(int rate, double hz, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(rate);
  return generate(rate, 0.09, [&](double t) {
    const double tone = std::sin(kTwoPi * hz * t) * std::exp(-t / 0.018);
    const double tap = filter.process(noise.next(), hz * 2.5, 1.5).band * std::exp(-t / 0.004);
    return std::min(1.0, t / 0.0005) * (tone + 0.8 * tap);
  });
}

}  // namespace

Sound click() {
  constexpr int kRate = 44100;
  Sound sound = Sound::silence(kRate, 0.07);
  mixInto(sound, knock(kRate, 1900.0, 41), 0.0);
  mixInto(sound, knock(kRate, 3800.0, 42), 0.0, 0.25F);
  masterOneShot(sound, std::nullopt, -3.0, 0.001);
  return sound;
}

Sound coin() {
  constexpr int kRate = 44100;
  Sound sound = Sound::silence(kRate, 0.5);
  mixInto(sound, blip(kRate, 987.77, 0.08, 0.5), 0.0);    // B5
  mixInto(sound, blip(kRate, 1318.5, 0.42, 0.12), 0.07);  // E6
  masterOneShot(sound, RoomSettings{0.4, 0.5, 0.1F}, -2.0);
  return sound;
}

Sound warningTick() {
  // Tick on the beat, tock on the half: one second that repeats while time runs out.
  constexpr int kRate = 22050;
  Sound sound = Sound::silence(kRate, 1.0);
  mixInto(sound, knock(kRate, 1250.0, 51), 0.0, 1.0F, true);
  mixInto(sound, knock(kRate, 880.0, 52), 0.5, 0.8F, true);
  masterLoop(sound, -3.0);
  return sound;
}

Sound purchase() {
  constexpr int kRate = 22050;
  Sound sound = Sound::silence(kRate, 1.3);
  // Ka-ching: two coin blips and a register bell.
  mixInto(sound, blip(kRate, 1318.5, 0.08, 0.4), 0.0, 0.8F);
  mixInto(sound, blip(kRate, 1760.0, 0.3, 0.1), 0.06, 0.8F);
  renderPart(sound, 120.0, melody("C7:0.5", 0.3), bell, 0.6F);
  renderPart(sound, 120.0, melody("G6:0.5", 0.3), bell, 0.35F);
  masterOneShot(sound, RoomSettings{0.5, 0.5, 0.12F}, -1.5);
  return sound;
}

Sound notEnoughCoins() {
  // Two low buzzy "uh-uh" notes, the second lower.
  constexpr int kRate = 22050;
  Sound sound = Sound::silence(kRate, 0.5);
  mixInto(sound, blip(kRate, 233.08, 0.16, 0.4), 0.0);   // Bb3
  mixInto(sound, blip(kRate, 196.0, 0.26, 0.12), 0.17);  // G3
  masterOneShot(sound, std::nullopt, -3.0);
  return sound;
}

}  // namespace orchard::synth
