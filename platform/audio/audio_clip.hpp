#pragma once
// Decoded sound: 16-bit signed PCM, interleaved when stereo, with its sample rate.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orchard {

// A sound file that could not be read or decoded; the message names the file and what was wrong.
class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  // The asset kind scene files and the asset library know clips by.
  static constexpr const char* assetKind = "audio_clip";

  // `pcm` holds samples() * channels() values; channels is 1 or 2 and frequency is positive.
  // Throws AudioClipError (naming `name`) when these do not hold.
  AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> pcm);

  // A clip whose file is still on its way (a browser page fetches the sounds after the first frame): it holds
  // no sound, and a voice asked to play it stays silent, until Arrive() gives it its sound.
  static AudioClip Awaited(std::string name);
  bool arrived() const { return arrived_; }
  // The awaited sound, decoded; the voices holding this clip play it from their next play on.
  void Arrive(AudioClip decoded);

  // Where the clip came from (its asset path), for messages.
  const std::string& name() const { return name_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Length in sample frames (one frame holds one value per channel).
  int samples() const { return static_cast<int>(pcm_.size()) / channels_; }
  double lengthSeconds() const { return static_cast<double>(samples()) / frequency_; }
  const std::vector<std::int16_t>& pcm() const { return pcm_; }

 private:
  std::string name_;
  int frequency_;
  int channels_;
  std::vector<std::int16_t> pcm_;
  bool arrived_ = true;
};

}  // namespace orchard
