#include "platform/audio/silent_voice.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orchard {
namespace {

// Absorbs the rounding of seconds × rate, so that steps of a whole number of frames never read one short.
constexpr double kFrameTolerance = 1e-6;

}  // namespace

void SilentVoiceSet::advance(double seconds) {
  for (SilentVoice* voice : voices_) voice->advance(seconds);
}

SilentVoice::SilentVoice(std::shared_ptr<SilentVoiceSet> set) : set_(std::move(set)) { set_->voices_.push_back(this); }

SilentVoice::~SilentVoice() { std::erase(set_->voices_, this); }

void SilentVoice::setClip(const std::shared_ptr<const AudioClip>& clip) {
  clip_ = clip;
  stop();
}

void SilentVoice::play() {
  if (!clip_ || clip_->samples() == 0) {
    stop();  // as an OpenAL source with nothing queued: it ends at once
    return;
  }
  if (state_ == State::Playing) position_ = 0.0;
  state_ = State::Playing;
}

void SilentVoice::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void SilentVoice::stop() {
  state_ = State::Stopped;
  position_ = 0.0;
}

int SilentVoice::samplePosition() const { return static_cast<int>(std::floor(position_ + kFrameTolerance)); }

void SilentVoice::advance(double seconds) {
  if (state_ != State::Playing || seconds <= 0.0) return;
  position_ += seconds * clip_->frequency();
  const auto length = static_cast<double>(clip_->samples());
  if (position_ + kFrameTolerance < length) return;
  if (loop_) {
    position_ = std::max(0.0, position_ - length * std::floor((position_ + kFrameTolerance) / length));
  } else {
    stop();
  }
}

}  // namespace orchard
