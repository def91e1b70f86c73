#pragma once
// Internal: what an AudioVoice drives, an OpenAL source when a device runs or a silent cursor otherwise.
// Both keep the same playback rules, so a game behaves the same with and without sound.

#include <memory>

#include "platform/audio/audio_clip.hpp"

namespace orchard {

class VoiceBackend {
 public:
  virtual ~VoiceBackend() = default;
  // Stops and makes `clip` (null for none) the sound played, from frame 0.
  virtual void setClip(const std::shared_ptr<const AudioClip>& clip) = 0;
  virtual void setLoop(bool loop) = 0;
  virtual void setVolume(float volume) = 0;
  // Restarts from 0 when playing, resumes when paused, starts from the kept position when stopped.
  virtual void play() = 0;
  // Only a playing voice pauses; the position is kept.
  virtual void pause() = 0;
  // Stops and sets the position back to 0.
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  // Current frame; when stopped, the frame the next play starts from.
  virtual int samplePosition() const = 0;
  // `frame` is within the clip (the caller clamps it).
  virtual void setSamplePosition(int frame) = 0;
};

}  // namespace orchard
