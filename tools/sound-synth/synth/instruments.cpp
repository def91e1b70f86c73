/*
 * Synthesises the pitched voices and drums, each call returning a new Sound. Voices size their
 * buffer from the gate plus a tail, then shape oscillators, sine formulas or noise with envelopes
 * and filters. Oscillators, filters and noise carry state from sample to sample, so they are
 * created afresh in each call and must run through the samples in time order. Their noise seeds
 * are fixed, passed in or derived from the pitch, which makes a render repeatable.
 */
#include "tools/sound-synth/synth/instruments.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/sound-synth/synth/envelope.hpp"
#include "tools/sound-synth/synth/filter.hpp"
#include "tools/sound-synth/synth/noise.hpp"
#include "tools/sound-synth/synth/oscillator.hpp"

namespace orchard::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Full level until the gate, then a straight line to zero. The voices that ring on pass a point
// near the end of their buffer rather than the note's own gate, so the tail ends at silence
// instead of being cut.
double releaseGate(double t, double gate, double release) {
  if (t < gate) return 1.0;
  return std::max(0.0, 1.0 - (t - gate) / release);
}

}  // namespace

Sound bell(int rate, double frequency, double gate) {
  // Short notes still ring: a gate of 0.5 s gives 1.7 s, with the closing fade starting at 1.4 s.
  const double length = std::max(gate, 0.2) + 1.2;
  return generate(rate, length, [&](double t) {
    // The modulation depth falls faster than the body, 0.18 s against 0.55 s, so the strike is
    // bright and the ring settles towards a plain sine.
    const double index = 2.2 * std::exp(-t / 0.18);
    const double modulator = std::sin(kTwoPi * 2.0 * frequency * t);
    const double body = std::sin(kTwoPi * frequency * t + index * modulator) * std::exp(-t / 0.55);
    const double shimmer = std::sin(kTwoPi * 4.0 * frequency * t) * std::exp(-t / 0.08) * 0.25;
    return (body + shimmer) * std::min(1.0, t / 0.002) * releaseGate(t, length - 0.3, 0.3);
  });
}

Sound marimba(int rate, double frequency, double gate) {
  const double length = std::max(gate, 0.1) + 0.5;
  return generate(rate, length, [&](double t) {
    const double fundamental = std::sin(kTwoPi * frequency * t) * std::exp(-t / 0.22);
    // The overtone dies much sooner than the fundamental: after 0.1 s it is at about 0.02 against
    // 0.64, leaving a nearly pure tone after the knock.
    const double overtone = std::sin(kTwoPi * 3.93 * frequency * t) * std::exp(-t / 0.035) * 0.35;
    return (fundamental + overtone) * std::min(1.0, t / 0.002) * releaseGate(t, length - 0.1, 0.1);
  });
}

Sound pluck(int rate, double frequency, double gate) {
  const double length = std::max(gate, 0.1) + 0.8;
  Sound sound = Sound::silence(rate, length);
  const double period = rate / frequency;
  // The line holds one period of the note, 50 samples for 440 Hz at 22050. The frequency must be
  // positive and not above the rate, or the line would have no samples to index.
  const auto size = static_cast<std::size_t>(period);
  std::vector<float> line(size, 0.0F);
  // Seeding from the pitch gives a repeated note the same burst, and different pitches different
  // ones. The small starting value of loudest below keeps the division by it away from zero.
  Noise noise(static_cast<std::uint32_t>(frequency * 1000.0));
  LowPass soften(rate, std::min(6000.0, frequency * 8.0));
  float loudest = 1e-6F;
  for (float& value : line) {
    value = soften.process(noise.next());
    loudest = std::max(loudest, std::fabs(value));
  }
  // Same loudness for every note, whatever the burst happened to be.
  for (float& value : line) value /= loudest;
  // Fractional delay by linear interpolation keeps high notes in tune.
  const double fraction = period - std::floor(period);
  std::size_t at = 0;
  float previous = 0.0F;
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const float current = line[at];
    const float next = line[(at + 1) % size];
    const auto out = static_cast<float>(current * (1.0 - fraction) + next * fraction);
    // Each pass round the line averages neighbouring outputs, which wears high harmonics down
    // faster than low ones, and the 0.996 makes the whole string fade. A factor above 1 would let
    // the loop grow.
    line[at] = 0.996F * 0.5F * (out + previous);
    previous = out;
    at = (at + 1) % size;
    const double t = static_cast<double>(i) / rate;
    sound.samples[i] = out * static_cast<float>(releaseGate(t, length - 0.15, 0.15));
  }
  return sound;
}

Sound brass(int rate, double frequency, double gate) { return brassWithVibrato(rate, frequency, gate, 0.004); }

Sound brassWithVibrato(int rate, double frequency, double gate, double vibratoDepth) {
  const Adsr amplitude{0.025, 0.12, 0.8, 0.12};
  const Adsr brightness{0.04, 0.25, 0.45, 0.12};
  Sound sound = Sound::silence(rate, amplitude.length(gate));
  Oscillator saws[] = {{Wave::Saw, rate, 0.0}, {Wave::Saw, rate, 0.33}, {Wave::Saw, rate, 0.66}};
  // At 440 Hz the side saws sit about 1 Hz above and below the middle one, which gives a slow
  // beating.
  const double detune[] = {1.0, 1.0023, 0.9977};
  StateVariableFilter filter(rate);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // There is no vibrato for the first 0.15 s, then it grows to full depth by 0.35 s, so short
    // notes stay steady.
    const double vibrato =
        1.0 + vibratoDepth * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, std::max(0.0, t - 0.15) / 0.2);
    double mix = 0.0;
    for (int s = 0; s < 3; ++s) mix += saws[s].next(frequency * detune[s] * vibrato);
    // The cutoff follows the pitch, so high and low notes keep a similar colour. It opens to 8.2
    // times the frequency at the end of the attack and settles at 4.35 times while the note is
    // held.
    const double cutoff = frequency * (1.2 + 7.0 * brightness.at(t, gate));
    const float filtered = filter.process(static_cast<float>(mix / 3.0), cutoff, 0.9).low;
    sound.samples[i] = filtered * static_cast<float>(amplitude.at(t, gate));
  }
  return sound;
}

Sound bass(int rate, double frequency, double gate) {
  const double length = gate + 0.06;
  Sound sound = Sound::silence(rate, length);
  Oscillator body(Wave::Triangle, rate);
  Oscillator sub(Wave::Sine, rate);
  LowPass tone(rate, 1400.0);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The level falls even while the note is held, to about 0.14 after 1 s. The low pass runs
    // after it and so also rounds off the envelope's corners.
    const double level = pluckEnvelope(t, 0.004, 0.5) * releaseGate(t, gate, 0.06);
    const double value = 0.7 * body.next(frequency) + 0.5 * sub.next(frequency);
    sound.samples[i] = tone.process(static_cast<float>(value * level));
  }
  return sound;
}

Sound softLead(int rate, double frequency, double gate) {
  const Adsr amplitude{0.01, 0.15, 0.6, 0.08};
  Sound sound = Sound::silence(rate, amplitude.length(gate));
  Oscillator square(Wave::Square, rate);
  Oscillator octave(Wave::Triangle, rate);
  StateVariableFilter filter(rate);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double vibrato = 1.0 + 0.003 * std::sin(kTwoPi * 6.0 * t) * std::min(1.0, std::max(0.0, t - 0.2) / 0.2);
    const double value = 0.6 * square.next(frequency * vibrato) + 0.4 * octave.next(2.0 * frequency * vibrato);
    // The filter starts at 6.5 times the pitch and closes towards 2.5 times, so a note speaks
    // clearly and then softens.
    const double cutoff = frequency * (2.5 + 4.0 * std::exp(-t / 0.08));
    sound.samples[i] = filter.process(static_cast<float>(value), cutoff, 0.8).low * static_cast<float>(amplitude.at(t, gate));
  }
  return sound;
}

Sound pad(int rate, double frequency, double gate) {
  const Adsr amplitude{0.25, 0.3, 0.8, 0.45};
  Sound sound = Sound::silence(rate, amplitude.length(gate));
  Oscillator low(Wave::Saw, rate, 0.0);
  Oscillator high(Wave::Saw, rate, 0.5);
  // Below 450 Hz the cutoff is four times the pitch; above that it stays at 1800 Hz, which keeps
  // high chord tones dull.
  LowPass tone(rate, std::min(1800.0, frequency * 4.0));
  LowPass smoother(rate, 2400.0);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The two saws lie 0.8% apart, so at 440 Hz they beat about 3.5 times a second.
    const double value = 0.5 * (low.next(frequency * 0.996) + high.next(frequency * 1.004));
    sound.samples[i] = smoother.process(tone.process(static_cast<float>(value * amplitude.at(t, gate))));
  }
  return sound;
}

Sound kick(int rate) {
  double phase = 0.0;
  Noise noise(7);
  return generate(rate, 0.42, [&](double t) {
    const double frequency = 48.0 + 120.0 * std::exp(-t / 0.035);
    // The pitch drops from 168 Hz towards 48 Hz, so phase is summed sample by sample. Multiplying
    // the current frequency by t would bend the pitch wrongly as it falls.
    phase += frequency / rate;
    const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.17);
    const double click = noise.next() * std::exp(-t / 0.0015) * 0.5;
    return body + click;
  });
}

Sound snare(int rate, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(rate);
  return generate(rate, 0.3, [&](double t) {
    // The drum's tone fades faster than the rattle, 0.05 s against 0.09 s, so the tail is mostly
    // noise.
    const double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.05) * 0.6;
    const double rattle = filter.process(noise.next(), 3200.0, 0.6).band * std::exp(-t / 0.09) * 1.6;
    return (tone + rattle) * std::min(1.0, t / 0.001);
  });
}

Sound hiHat(int rate, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(rate);
  return generate(rate, 0.12, [&](double t) {
    // The cutoff scales with the rate, 7938 Hz at 22050, and so stays under the filter's limit of
    // 0.45 of the rate.
    return filter.process(noise.next(), 0.36 * rate, 0.7).high * std::exp(-t / 0.022);
  });
}

Sound clap(int rate, std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(rate);
  return generate(rate, 0.3, [&](double t) {
    // Three quick slaps, then the room.
    double level = std::exp(-t / 0.07) * 0.6;
    // Each slap adds 1 at its start and fades with a 4 ms time constant. At 11 ms the level is
    // about 0.51 from the room, 0.06 from the first slap and 1 from the second.
    for (double at : {0.0, 0.011, 0.022}) {
      if (t >= at) level += std::exp(-(t - at) / 0.004);
    }
    return filter.process(noise.next(), 1400.0, 1.2).band * level;
  });
}

}  // namespace orchard::synth
