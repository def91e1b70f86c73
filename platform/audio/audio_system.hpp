#pragma once
// The audio service of a runtime: the device, and the voices of every AudioSource kept on the game clock.
//
// Add it to the runtime's services before the scene loads; AudioSource components find it there:
//     AudioSystem audio(runtime, AudioDevice::openDefault(log));   // headless: AudioDevice::openSilent
//     runtime.services().add(&audio);
// and call Update() once a frame after the updates. Update() and every AudioSource operation first bring
// the voices up to the game clock (Time::now), so positions follow game time exactly even where no
// frame hook runs (tests driving Runtime::RunFrame); a real output plays on its own clock regardless.
// Clips whose files come after the scene (AwaitFile) are decoded in Update() once their file is there, one a
// frame, so the frame their files arrive in does not decode them all.
// Destroy the scene (Runtime::Shutdown) before the AudioSystem; should the system go first, its sources
// fall silent and the device closes with it.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_voice.hpp"
#include "platform/core/time.hpp"

namespace orchard {

class AudioSource;
class Runtime;

class AudioSystem {
 public:
  AudioSystem(Runtime& runtime, AudioDevice device);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  const AudioDevice& device() const { return device_; }

  // Sound on (gain 1) or off (gain 0) for every clip at once; logs "audio: master gain G" when it changes.
  void SetMasterGain(float gain);

  // Voices catch up with the game clock; clip, loop and volume changes written straight into the
  // AudioSource fields reach the voices.
  void Update();
  // The voices catch up with the game clock only.
  void CatchUp();

  // `clip` (AudioClip::Awaited) takes the sound of `file` once the file is there. A file that arrives but
  // cannot be decoded is logged as an error, and its clip stays silent.
  void AwaitFile(std::shared_ptr<AudioClip> clip, std::filesystem::path file);

  // For AudioSource: a voice on this device, and the list of sources Update() looks after.
  std::unique_ptr<AudioVoice> CreateVoice() const { return std::make_unique<AudioVoice>(device_); }
  void Attach(AudioSource& source);
  void Detach(AudioSource& source);

 private:
  Runtime& runtime_;
  AudioDevice device_;
  Ticks caughtUpTo_;
  std::vector<AudioSource*> sources_;
  struct AwaitedClip {
    std::shared_ptr<AudioClip> clip;
    std::filesystem::path file;
  };
  std::vector<AwaitedClip> awaited_;

  void TakeOneArrivedFile();
};

}  // namespace orchard
