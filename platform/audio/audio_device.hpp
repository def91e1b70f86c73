#pragma once
// The sound output of the game: an OpenAL Soft device, or silence when there is none.
// Silence is never an error: voices then keep their position on game time, so the game runs the same.

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_output.hpp"

namespace orchard {

class AudioDevice {
 public:
  enum class Kind {
    Output,    // the system's default sound output
    Loopback,  // OpenAL mixing into memory, one game frame at a time
    Silent,    // no OpenAL at all
  };

  // The default output; silent when ALSOFT_DRIVERS is "null" or no device opens. Logs which one runs.
  static AudioDevice openDefault(AudioLogLine log);
  // A silent device, for runs that must make no sound (headless).
  static AudioDevice openSilent(AudioLogLine log);
  // An OpenAL loopback device at `frequency` that mixes only in advance(): positions are exact to the
  // frame with no sound card. Empty when this OpenAL lacks ALC_SOFT_loopback.
  static std::optional<AudioDevice> openLoopback(int frequency, AudioLogLine log);

  Kind kind() const { return kind_; }
  // What runs, for logs: the device name, or why sound is silent.
  const std::string& description() const { return description_; }

  // Moves every voice on by one frame of game time (the engine clock's delta, never the wall clock).
  // Silent voices count their position on; a loopback device mixes that many frames; a real output
  // plays by itself and ignores it.
  void advance(double seconds) { output_->advance(seconds); }

  // The gain every clip is played with, on top of its source's volume: 0 silences the game's sound.
  void setMasterGain(float gain) {
    masterGain_ = gain;
    output_->setMasterGain(gain);
  }
  float masterGain() const { return masterGain_; }
  // The loudest sample of the last frame a loopback device mixed (0 to 1); 0 on the other devices.
  float mixedPeak() const { return output_->mixedPeak(); }

  // The context and device close when the device and every voice made on it are gone.
  std::shared_ptr<AudioOutput> output() const { return output_; }

 private:
  AudioDevice(Kind kind, std::string description, std::shared_ptr<AudioOutput> output, const AudioLogLine& log);

  Kind kind_;
  std::string description_;
  std::shared_ptr<AudioOutput> output_;
  float masterGain_ = 1.0f;
};

}  // namespace orchard
