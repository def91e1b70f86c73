#pragma once
// Internal: an OpenAL Soft device and its context, either the system's output or a loopback device
// that mixes only when the game advances it (frame-exact positions with no sound card).

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"
#include "platform/audio/silent_voice.hpp"

namespace orchard {

// One clip uploaded to OpenAL; shared by every source playing that clip.
class OpenAlBuffer {
 public:
  explicit OpenAlBuffer(std::shared_ptr<const AudioClip> clip);
  ~OpenAlBuffer();
  OpenAlBuffer(const OpenAlBuffer&) = delete;
  OpenAlBuffer& operator=(const OpenAlBuffer&) = delete;
  ALuint id() const { return id_; }

 private:
  std::shared_ptr<const AudioClip> clip_;  // keeps the cache key alive as long as the buffer
  ALuint id_ = 0;
};

class OpenAlOutput final : public AudioOutput, public std::enable_shared_from_this<OpenAlOutput> {
 public:
  // The system's default output; nullptr when none opens.
  static std::shared_ptr<OpenAlOutput> openDefault(const AudioLogLine& log);
  // A loopback device mixing stereo 16-bit at `frequency`; nullptr without ALC_SOFT_loopback.
  static std::shared_ptr<OpenAlOutput> openLoopback(int frequency, const AudioLogLine& log);
  ~OpenAlOutput() override;
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  // A source on this context, or a silent voice when OpenAL has no source left (logged once).
  std::unique_ptr<VoiceBackend> createVoice() override;
  // A loopback device mixes the frames of `seconds`; a system output plays by itself.
  void advance(double seconds) override;
  // The listener's gain: OpenAL applies it to every source of the context.
  void setMasterGain(float gain) override;
  float mixedPeak() const override { return mixedPeak_; }

  // The buffer holding `clip`, uploaded on first use and shared while any source holds it.
  std::shared_ptr<OpenAlBuffer> bufferFor(const std::shared_ptr<const AudioClip>& clip);
  // The device's own name, as OpenAL reports it.
  std::string name() const;

 private:
  using RenderSamples = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

  OpenAlOutput(ALCdevice* device, ALCcontext* context, RenderSamples render, int loopbackFrequency, AudioLogLine log);
  // Creates a context on `device` and makes it current; closes the device and returns nullptr on failure.
  static std::shared_ptr<OpenAlOutput> withContext(ALCdevice* device, const ALCint* attributes, RenderSamples render,
                                                   int loopbackFrequency, const AudioLogLine& log);

  ALCdevice* device_;
  ALCcontext* context_;
  RenderSamples render_;  // set on a loopback device only
  int loopbackFrequency_;
  AudioLogLine log_;
  double loopbackSeconds_ = 0.0;
  long long loopbackFrames_ = 0;
  std::vector<ALshort> mixScratch_;
  float mixedPeak_ = 0.0f;
  std::map<const AudioClip*, std::weak_ptr<OpenAlBuffer>> buffers_;
  std::shared_ptr<SilentVoiceSet> overflowVoices_ = std::make_shared<SilentVoiceSet>();
  bool loggedOverflow_ = false;
};

}  // namespace orchard
