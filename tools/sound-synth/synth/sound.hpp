#pragma once
// A mono sound being made: float samples (full scale ±1) at a sample rate, and the edits every recipe uses.

#include <vector>

namespace orchard::synth {

struct Sound {
  int rate = 44100;
  std::vector<float> samples;

  // `seconds` of silence at `rate`, rounded to the nearest frame.
  static Sound silence(int rate, double seconds);
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
  int frameAt(double seconds) const;
};

// A sound of `seconds` whose frame at time t (seconds) is sample(t). Frames are made in time order, so
// `sample` may keep state (oscillators, filters).
template <typename Sample>
Sound generate(int rate, double seconds, Sample&& sample) {
  Sound sound = Sound::silence(rate, seconds);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    sound.samples[i] = static_cast<float>(sample(static_cast<double>(i) / rate));
  }
  return sound;
}

// Multiplies the frame at time t (seconds) by level(t).
template <typename Level>
void shapeLevel(Sound& sound, Level&& level) {
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    sound.samples[i] *= static_cast<float>(level(static_cast<double>(i) / sound.rate));
  }
}

// Adds `part` × gain into `into` from `atSeconds` on (same rate). With `wrap`, what runs past the end
// continues at the start: a loop's tails then fall into its beginning and the seam is seamless.
void mixInto(Sound& into, const Sound& part, double atSeconds, float gain = 1.0F, bool wrap = false);

// Scales so the largest magnitude is `peakDb` dB below full scale (no change for pure silence).
void normalise(Sound& sound, double peakDb);

// Removes the mean; for loops, where a filter would leave a seam.
void removeMean(Sound& sound);

// Cuts the end that stays 60 dB below the peak, removes DC and rumble below about 20 Hz, then fades in
// over `fadeInSeconds` and out over the last 60 ms, so a one-shot starts and ends at zero without a click.
void finishOneShot(Sound& sound, double fadeInSeconds = 0.002);

// Soft saturation: louder and denser, never past ±1.
void saturate(Sound& sound, float drive);

}  // namespace orchard::synth
