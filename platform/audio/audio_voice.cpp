/*
 * Applies the rules common to all devices, then passes each call to the backend the device made.
 * An awaited clip is held back here, and play() hands it over once it has arrived.
 */
#include "platform/audio/audio_voice.hpp"

#include <algorithm>
#include <utility>

namespace orchard {

AudioVoice::AudioVoice(const AudioDevice& device) : backend_(device.output()->createVoice()) {}

void AudioVoice::setClip(std::shared_ptr<const AudioClip> clip) {
  clip_ = std::move(clip);
  // Having no clip counts as settled, as there is nothing to wait for.
  clipOnBackend_ = !clip_ || clip_->arrived();
  backend_->setClip(clipOnBackend_ ? clip_ : nullptr);
}

void AudioVoice::setLoop(bool loop) {
  loop_ = loop;
  backend_->setLoop(loop);
}

void AudioVoice::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0F, 1.0F);
  backend_->setVolume(volume_);
}

void AudioVoice::play() {
  if (!clipOnBackend_ && clip_->arrived()) {
    clipOnBackend_ = true;
    backend_->setClip(clip_);
  }
  backend_->play();
}

void AudioVoice::pause() { backend_->pause(); }

void AudioVoice::stop() { backend_->stop(); }

void AudioVoice::setSamplePosition(int frame) {
  // With 100 samples the last frame is 99; an empty clip would give -1, hence the floor of 0.
  const int last = clip_ ? std::max(0, clip_->samples() - 1) : 0;
  backend_->setSamplePosition(std::clamp(frame, 0, last));
}

}  // namespace orchard
