#pragma once
// Internal: the output when no device could be opened; all its voices are silent and run on game time.

#include "platform/audio/audio_output.hpp"
#include "platform/audio/silent_voice.hpp"

namespace orchard {

class SilentOutput final : public AudioOutput {
 public:
  std::unique_ptr<VoiceBackend> createVoice() override { return std::make_unique<SilentVoice>(voices_); }
  void advance(double seconds) override { voices_->advance(seconds); }
  void setMasterGain(float) override {}

 private:
  std::shared_ptr<SilentVoiceSet> voices_ = std::make_shared<SilentVoiceSet>();
};

}  // namespace orchard
