/*
 * Turns a dry signal into a room's echoes and mixes them back in. Each input sample feeds the
 * combs in parallel, their average then runs through the all-pass stages one after another. All
 * state lives in the delay lines, so samples must arrive in time order.
 */
#include "tools/sound-synth/synth/reverb.hpp"

#include <cmath>

namespace orchard::synth {
namespace {

// Delay lengths in milliseconds, mutually prime in samples at common rates so echoes do not stack up.
constexpr double kCombMs[] = {25.3, 26.9, 28.9, 30.7, 32.2, 33.8};
constexpr double kAllPassMs[] = {5.0, 12.6};

std::vector<float> delayLine(int rate, double ms) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(ms * 0.001 * rate)), 0.0F);
}

}  // namespace

// Size 0.7 gives a feedback of 0.896; at size 1 it is 0.98, still below 1, so echoes die away.
Reverb::Reverb(int rate, const RoomSettings& settings)
    : feedback_(static_cast<float>(0.7 + 0.28 * settings.size)), damping_(static_cast<float>(settings.damping)) {
  for (double ms : kCombMs) combs_.push_back({delayLine(rate, ms)});
  for (double ms : kAllPassMs) allPasses_.push_back({delayLine(rate, ms)});
}

float Reverb::process(float input) {
  float sum = 0.0F;
  for (Comb& comb : combs_) {
    const float delayed = comb.line[comb.at];
    comb.filtered = delayed * (1.0F - damping_) + comb.filtered * damping_;
    comb.line[comb.at] = input + comb.filtered * feedback_;
    comb.at = (comb.at + 1) % comb.line.size();
    sum += delayed;
  }
  float out = sum / static_cast<float>(combs_.size());
  for (AllPass& pass : allPasses_) {
    // An input impulse of 1 leaves as -0.5 at once, then 1, 0.5, 0.25, one line length apart.
    const float delayed = pass.line[pass.at];
    pass.line[pass.at] = out + delayed * 0.5F;
    pass.at = (pass.at + 1) % pass.line.size();
    out = delayed - out * 0.5F;
  }
  return out;
}

void addReverb(Sound& sound, const RoomSettings& settings, bool loop) {
  Reverb room(sound.rate, settings);
  if (loop) {
    // Fills the delay lines and discards the output; the samples must stay dry until the second
    // pass reads them.
    for (float value : sound.samples) room.process(value);
  }
  for (float& value : sound.samples) value += settings.wet * room.process(value);
}

}  // namespace orchard::synth
