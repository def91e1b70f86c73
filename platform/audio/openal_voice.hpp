#pragma once
// Internal: an OpenAL source as a voice. OpenAL forgets an offset set on a stopped source when asked for
// it, so this keeps that offset itself and hands it over at the next play.

#include <AL/al.h>

#include <memory>

#include "platform/audio/openal_output.hpp"
#include "platform/audio/voice_backend.hpp"

namespace orchard {

class OpenAlVoice final : public VoiceBackend {
 public:
  // Takes ownership of `source`, a source generated on `output`'s context.
  OpenAlVoice(std::shared_ptr<OpenAlOutput> output, ALuint source);
  ~OpenAlVoice() override;
  OpenAlVoice(const OpenAlVoice&) = delete;
  OpenAlVoice& operator=(const OpenAlVoice&) = delete;

  void setClip(const std::shared_ptr<const AudioClip>& clip) override;
  void setLoop(bool loop) override;
  void setVolume(float volume) override;
  void play() override;
  void pause() override;
  void stop() override;
  bool isPlaying() const override;
  int samplePosition() const override;
  void setSamplePosition(int frame) override;

 private:
  ALint state() const;
  bool isStarted() const;  // playing or paused: OpenAL holds the position

  std::shared_ptr<OpenAlOutput> output_;
  ALuint source_;
  std::shared_ptr<OpenAlBuffer> buffer_;
  int startFrame_ = 0;  // where the next play from stopped begins
};

}  // namespace orchard
