/*
 * Edits sample buffers in place: mixing, levelling, removing DC, finishing one-shots and
 * saturating. Times in seconds become frame indexes by rounding to the nearest frame. Mixing never
 * lengthens the target, so a caller makes it long enough first or lets the tails wrap.
 */
#include "tools/sound-synth/synth/sound.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "tools/sound-synth/synth/filter.hpp"

namespace orchard::synth {

Sound Sound::silence(int rate, double seconds) {
  return Sound{rate, std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0F)};
}

int Sound::frameAt(double seconds) const { return static_cast<int>(std::lround(seconds * rate)); }

void mixInto(Sound& into, const Sound& part, double atSeconds, float gain, bool wrap) {
  const auto length = static_cast<long>(into.samples.size());
  // Nothing can land in an empty target, and the wrap below would divide by zero.
  if (length == 0) return;
  long frame = into.frameAt(atSeconds);
  for (float value : part.samples) {
    long target = frame++;
    if (wrap) {
      target %= length;
      // The remainder keeps the sign of a negative frame: with length 100, frame -30 gives -30 and
      // becomes 70, while 250 gives 50.
      if (target < 0) target += length;
    } else if (target < 0 || target >= length) {
      continue;
    }
    into.samples[static_cast<std::size_t>(target)] += value * gain;
  }
}

void normalise(Sound& sound, double peakDb) {
  float peak = 0.0F;
  for (float value : sound.samples) peak = std::max(peak, std::fabs(value));
  if (peak <= 0.0F) return;
  // The level is signed, so -6 brings the peak to about 0.5 and 0 to full scale.
  const auto scale = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& value : sound.samples) value *= scale;
}

void removeMean(Sound& sound) {
  if (sound.samples.empty()) return;
  // Starting from 0.0 makes the sum a double, which keeps precision over long sounds.
  const double mean = std::accumulate(sound.samples.begin(), sound.samples.end(), 0.0) / sound.samples.size();
  for (float& value : sound.samples) value -= static_cast<float>(mean);
}

void finishOneShot(Sound& sound, double fadeInSeconds) {
  float peak = 0.0F;
  for (float value : sound.samples) peak = std::max(peak, std::fabs(value));
  // Recipes leave room for their tails; the end that stays 60 dB below the peak is cut.
  const auto audible = std::find_if(sound.samples.rbegin(), sound.samples.rend(),
                                    [&](float value) { return std::fabs(value) > peak * 1e-3F; });
  // The base of the reverse iterator lies just after the last audible frame, so that frame is
  // kept. In a silent sound no frame exceeds zero and all are erased; the steps below accept that.
  sound.samples.erase(audible.base(), sound.samples.end());
  HighPass rumble(sound.rate, 20.0);
  for (float& value : sound.samples) value = rumble.process(value);
  removeMean(sound);
  const std::size_t size = sound.samples.size();
  // The fades take at most the first half and the last quarter, so they cannot overlap. They come
  // last because filtering or shifting the mean afterwards would move the ends off zero.
  const std::size_t fadeIn = std::min(size / 2, static_cast<std::size_t>(fadeInSeconds * sound.rate));
  for (std::size_t i = 0; i < fadeIn; ++i) sound.samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
  // A raised-cosine fade out, long enough that a tail cut short is not heard as a click.
  const std::size_t fadeOut = std::min(size / 4, static_cast<std::size_t>(0.06 * sound.rate));
  for (std::size_t i = 0; i < fadeOut; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(fadeOut);
    sound.samples[size - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
  }
}

void saturate(Sound& sound, float drive) {
  // Dividing by this keeps an input of 1 at 1, while at drive 2 an input of 0.5 rises to about
  // 0.79. Drive must not be zero.
  const float norm = std::tanh(drive);
  for (float& value : sound.samples) value = std::tanh(value * drive) / norm;
}

}  // namespace orchard::synth
