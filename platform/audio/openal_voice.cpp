#include "platform/audio/openal_voice.hpp"

#include <utility>

namespace orchard {

OpenAlVoice::OpenAlVoice(std::shared_ptr<OpenAlOutput> output, ALuint source)
    : output_(std::move(output)), source_(source) {
  // Not placed in space: every sound is heard at its own volume, centred.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0F, 0.0F, 0.0F);
}

OpenAlVoice::~OpenAlVoice() {
  alSourceStop(source_);
  alDeleteSources(1, &source_);
}

ALint OpenAlVoice::state() const {
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state;
}

bool OpenAlVoice::isStarted() const {
  const ALint current = state();
  return current == AL_PLAYING || current == AL_PAUSED;
}

void OpenAlVoice::setClip(const std::shared_ptr<const AudioClip>& clip) {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  buffer_ = clip ? output_->bufferFor(clip) : nullptr;
  if (buffer_) alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_->id()));
  startFrame_ = 0;
}

void OpenAlVoice::setLoop(bool loop) { alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

void OpenAlVoice::setVolume(float volume) { alSourcef(source_, AL_GAIN, volume); }

void OpenAlVoice::play() {
  // OpenAL applies an offset set on a stopped source when it next plays; a playing source restarts at 0. The
  // source is rewound first: the browser's OpenAL fails on an offset set on a source that played to its end.
  if (!isStarted()) {
    alSourceRewind(source_);
    alSourcei(source_, AL_SAMPLE_OFFSET, startFrame_);
  }
  startFrame_ = 0;
  alSourcePlay(source_);
}

void OpenAlVoice::pause() {
  if (state() == AL_PLAYING) alSourcePause(source_);
}

void OpenAlVoice::stop() {
  alSourceStop(source_);
  startFrame_ = 0;
}

bool OpenAlVoice::isPlaying() const { return state() == AL_PLAYING; }

int OpenAlVoice::samplePosition() const {
  if (!isStarted()) return startFrame_;
  ALint frame = 0;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &frame);
  return frame;
}

void OpenAlVoice::setSamplePosition(int frame) {
  if (isStarted()) {
    alSourcei(source_, AL_SAMPLE_OFFSET, frame);
  } else {
    startFrame_ = frame;
  }
}

}  // namespace orchard
