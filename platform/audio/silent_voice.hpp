#pragma once
// Internal: the voice used when no sound is heard. Its position runs on game time, advanced by the
// device once a frame, and it ends and loops exactly where an audible voice would.

#include <memory>
#include <vector>

#include "platform/audio/voice_backend.hpp"

namespace orchard {

class SilentVoice;

// The silent voices of one device, so that one call moves them all on by a frame's time.
class SilentVoiceSet {
 public:
  void advance(double seconds);

 private:
  friend class SilentVoice;
  std::vector<SilentVoice*> voices_;
};

class SilentVoice final : public VoiceBackend {
 public:
  explicit SilentVoice(std::shared_ptr<SilentVoiceSet> set);
  ~SilentVoice() override;
  SilentVoice(const SilentVoice&) = delete;
  SilentVoice& operator=(const SilentVoice&) = delete;

  void setClip(const std::shared_ptr<const AudioClip>& clip) override;
  void setLoop(bool loop) override { loop_ = loop; }
  void setVolume(float) override {}
  void play() override;
  void pause() override;
  void stop() override;
  bool isPlaying() const override { return state_ == State::Playing; }
  int samplePosition() const override;
  void setSamplePosition(int frame) override { position_ = frame; }

  void advance(double seconds);

 private:
  enum class State { Stopped, Playing, Paused };

  std::shared_ptr<SilentVoiceSet> set_;
  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  State state_ = State::Stopped;
  // In frames, fractional: a frame's time rarely holds a whole number of frames.
  double position_ = 0.0;
};

}  // namespace orchard
