#pragma once
// Internal: the output behind an AudioDevice. Voices keep their output alive, so an OpenAL context
// is closed only after the last of its sources is deleted.

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/voice_backend.hpp"

namespace orchard {

using AudioLogLine = std::function<void(const std::string&)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::unique_ptr<VoiceBackend> createVoice() = 0;
  // One frame of game time has passed.
  virtual void advance(double seconds) = 0;
  // The gain every voice of this output is mixed with (0 silences them all, 1 leaves them as they are).
  virtual void setMasterGain(float gain) = 0;
  // The loudest sample mixed by the last advance, 0 to 1; 0 where nothing is mixed in memory.
  virtual float mixedPeak() const { return 0.0f; }
};

}  // namespace orchard
