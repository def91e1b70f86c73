/*
 * Runs an OpenAL device with one context, makes voices on it and shares uploaded clips between
 * them. Both open functions end in withContext(), which takes charge of the device and closes it
 * on failure. A system output plays by itself, while a loopback output renders in advance() the
 * frames that game time has made due. When sources run out, createVoice() falls back to silent
 * voices that advance() keeps moving.
 */
#include "platform/audio/openal_output.hpp"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/audio/openal_voice.hpp"

namespace orchard {
namespace {

constexpr ALCsizei kMixChunkFrames = 4096;

}  // namespace

OpenAlBuffer::OpenAlBuffer(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
  // OpenAL keeps an error until it is read, so an older one is cleared here or it would be blamed
  // on this clip.
  alGetError();
  alGenBuffers(1, &id_);
  const ALenum format = clip_->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const auto bytes = static_cast<ALsizei>(clip_->pcm().size() * sizeof(std::int16_t));
  alBufferData(id_, format, clip_->pcm().data(), bytes, clip_->frequency());
  if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
    // The destructor does not run when the constructor throws, so the buffer is released here.
    alDeleteBuffers(1, &id_);
    throw AudioClipError(clip_->name() + ": OpenAL refused the sound data (error " + std::to_string(error) + ")");
  }
}

OpenAlBuffer::~OpenAlBuffer() { alDeleteBuffers(1, &id_); }

OpenAlOutput::OpenAlOutput(ALCdevice* device, ALCcontext* context, RenderSamples render, int loopbackFrequency,
                           AudioLogLine log)
    : device_(device), context_(context), render_(render), loopbackFrequency_(loopbackFrequency), log_(std::move(log)) {}

std::shared_ptr<OpenAlOutput> OpenAlOutput::withContext(ALCdevice* device, const ALCint* attributes,
                                                        RenderSamples render, int loopbackFrequency,
                                                        const AudioLogLine& log) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    log("audio: OpenAL could not create a context (error " + std::to_string(alcGetError(device)) + ")");
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // The constructor is private, which rules out make_shared; createVoice() needs the shared_ptr
  // for shared_from_this().
  return std::shared_ptr<OpenAlOutput>(new OpenAlOutput(device, context, render, loopbackFrequency, log));
}

std::shared_ptr<OpenAlOutput> OpenAlOutput::openDefault(const AudioLogLine& log) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) return nullptr;
  return withContext(device, nullptr, nullptr, 0, log);
}

std::shared_ptr<OpenAlOutput> OpenAlOutput::openLoopback(int frequency, const AudioLogLine& log) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return nullptr;
  auto openDevice =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (openDevice == nullptr || render == nullptr) return nullptr;
  ALCdevice* device = openDevice(nullptr);
  if (device == nullptr) return nullptr;
  // Stereo shorts match the layout of mixScratch_, which advance() renders into; the 0 ends the
  // list.
  const ALCint attributes[] = {ALC_FREQUENCY,       frequency,     ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};
  return withContext(device, attributes, render, frequency, log);
}

OpenAlOutput::~OpenAlOutput() {
  // The order matters: a context must not be current when destroyed, and a device closes only once
  // its contexts are gone.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

std::string OpenAlOutput::name() const {
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  return name != nullptr ? name : "unnamed";
}

std::unique_ptr<VoiceBackend> OpenAlOutput::createVoice() {
  // Clears any older error, so the check below speaks for alGenSources alone.
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() == AL_NO_ERROR) return std::make_unique<OpenAlVoice>(shared_from_this(), source);
  if (!loggedOverflow_) {
    log_("audio: OpenAL has no source left; further sounds are silent");
    loggedOverflow_ = true;
  }
  return std::make_unique<SilentVoice>(overflowVoices_);
}

void OpenAlOutput::setMasterGain(float gain) {
  // alListenerf acts on whichever context is current, so this output's own is selected first.
  alcMakeContextCurrent(context_);
  alListenerf(AL_GAIN, gain);
}

void OpenAlOutput::advance(double seconds) {
  // Comes before the early return, because silent voices need game time on a system output too.
  overflowVoices_->advance(seconds);
  if (render_ == nullptr || seconds <= 0.0) return;
  // Counting from the first frame keeps the rounding of each step from adding up.
  loopbackSeconds_ += seconds;
  // At 48000 Hz with steps of 1/144 s, due runs 333, 667, 1000, so the steps mix 333, 334 and 333
  // frames. Rounding each step alone would reach only 999.
  const long long due = std::llround(loopbackSeconds_ * loopbackFrequency_);
  mixScratch_.resize(static_cast<std::size_t>(kMixChunkFrames) * 2);
  int peak = 0;
  while (loopbackFrames_ < due) {
    // A long step is split to fit the scratch buffer: 10000 frames are mixed as 4096, 4096 and
    // 1808.
    const auto frames = static_cast<ALCsizei>(std::min<long long>(kMixChunkFrames, due - loopbackFrames_));
    render_(device_, mixScratch_.data(), frames);
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * 2; ++i)
      peak = std::max(peak, std::abs(static_cast<int>(mixScratch_[i])));
    loopbackFrames_ += frames;
  }
  // The peak was taken as an int, so a sample of -32768 counts as 32768 and gives exactly 1.
  mixedPeak_ = static_cast<float>(peak) / 32768.0f;
}

std::shared_ptr<OpenAlBuffer> OpenAlOutput::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  // Expired entries go first, since a new clip may get the address of a destroyed one. A live
  // buffer holds its clip, so its key cannot be reused.
  std::erase_if(buffers_, [](const auto& entry) { return entry.second.expired(); });
  if (auto found = buffers_.find(clip.get()); found != buffers_.end()) return found->second.lock();
  auto buffer = std::make_shared<OpenAlBuffer>(clip);
  // The map holds only a weak reference, so the upload is freed when the last voice lets go of it.
  buffers_[clip.get()] = buffer;
  return buffer;
}

}  // namespace orchard
