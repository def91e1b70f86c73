/*
 * Builds clips that obey one format rule, so later code can divide by the channel count and the
 * rate unchecked. An awaited clip starts as an empty placeholder, and Arrive() later fills that
 * same object for everyone sharing it.
 */
#include "platform/audio/audio_clip.hpp"

#include <utility>

namespace orchard {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> pcm)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), pcm_(std::move(pcm)) {
  if (frequency_ <= 0) {
    throw AudioClipError(name_ + ": sample rate " + std::to_string(frequency_) + " is not positive");
  }
  if (channels_ != 1 && channels_ != 2) {
    throw AudioClipError(name_ + ": " + std::to_string(channels_) + " channels (only mono and stereo are played)");
  }
  if (pcm_.size() % static_cast<std::size_t>(channels_) != 0) {
    throw AudioClipError(name_ + ": " + std::to_string(pcm_.size()) + " samples do not fill whole stereo frames");
  }
}

AudioClip AudioClip::Awaited(std::string name) {
  // One channel at rate 1 passes the constructor's checks, and samples() then gives 0 / 1 = 0.
  AudioClip clip(std::move(name), 1, 1, {});
  clip.arrived_ = false;
  return clip;
}

// name_ stays as given to Awaited().
void AudioClip::Arrive(AudioClip decoded) {
  frequency_ = decoded.frequency_;
  channels_ = decoded.channels_;
  pcm_ = std::move(decoded.pcm_);
  arrived_ = true;
}

}  // namespace orchard
