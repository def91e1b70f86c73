#pragma once
// One playing sound: a clip on a device, with loop, volume and a sample position that can be read and set.
//
// The rules hold on every kind of device:
// - play() on a playing voice restarts it from 0; on a paused one it resumes; on a stopped one it starts
//   from the position set while stopped (0 when none was set).
// - pause() keeps the position; stop() and the natural end of a clip that does not loop set it to 0.
// - A position set while paused or stopped is kept, and the next play starts there.
// - setClip() stops the voice.
// - A clip that has not arrived yet (AudioClip::Awaited) plays nothing; the first play after it arrived sounds.
// A silent device moves positions on only when AudioDevice::advance is called with the frame's time.

#include <memory>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/voice_backend.hpp"

namespace orchard {

class AudioVoice {
 public:
  // The voice keeps what it needs of the device alive; it may outlive the AudioDevice object.
  explicit AudioVoice(const AudioDevice& device);
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // Stops the voice and makes `clip` the sound it plays (null: none; play() then does nothing).
  void setClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

  void setLoop(bool loop);
  bool loop() const { return loop_; }
  // Clamped to 0..1.
  void setVolume(float volume);
  float volume() const { return volume_; }

  void play();
  void pause();
  void stop();
  bool isPlaying() const { return backend_->isPlaying(); }

  // The current sample frame of the clip; while stopped, where the next play starts.
  int samplePosition() const { return backend_->samplePosition(); }
  // Clamped into the clip (0 .. samples - 1); 0 without a clip.
  void setSamplePosition(int frame);

 private:
  std::unique_ptr<VoiceBackend> backend_;
  std::shared_ptr<const AudioClip> clip_;
  bool clipOnBackend_ = false;  // false while clip_ is awaited: the backend then holds none
  bool loop_ = false;
  float volume_ = 1.0F;
};

}  // namespace orchard
