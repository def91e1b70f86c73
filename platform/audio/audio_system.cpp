/*
 * Keeps the device in step with the game clock and feeds late sound files to the clips waiting for
 * them. Each Update() decodes at most one arrived file, advances the device by the game time since
 * the last catch-up, then has the attached sources push their fields to their voices.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/audio/audio_clip_file.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

AudioSystem::AudioSystem(Runtime& runtime, AudioDevice device)
    : runtime_(runtime), device_(std::move(device)), caughtUpTo_(runtime.time().now()) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* source : sources_) source->DetachFromSystem();
}

void AudioSystem::CatchUp() {
  const Ticks now = runtime_.time().now();
  // A second call at the same game time adds nothing, so the sources and Update() can both call
  // this within a frame.
  if (now <= caughtUpTo_) return;
  device_.advance(Time::SecondsFromTicks(now - caughtUpTo_));
  caughtUpTo_ = now;
}

void AudioSystem::SetMasterGain(float gain) {
  if (gain == device_.masterGain()) return;
  device_.setMasterGain(gain);
  // to_string gives six decimals, so 0.5 is cut from "0.500000" to "0.50".
  runtime_.log().Info("audio: master gain " + std::to_string(gain).substr(0, 4));
}

void AudioSystem::AwaitFile(std::shared_ptr<AudioClip> clip, std::filesystem::path file) {
  awaited_.push_back({std::move(clip), std::move(file)});
}

void AudioSystem::TakeOneArrivedFile() {
  std::error_code error;
  // The error_code overload reports a failed check as not there instead of throwing, so that file
  // is tried again next frame.
  const auto arrived = std::find_if(awaited_.begin(), awaited_.end(),
                                    [&](const AwaitedClip& awaited) { return std::filesystem::exists(awaited.file, error); });
  if (arrived == awaited_.end()) return;
  try {
    arrived->clip->Arrive(loadAudioClip(arrived->file));
  } catch (const AudioClipError& failure) {
    runtime_.log().Error(std::string("audio: ") + failure.what() + "; the clip stays silent");
  }
  // Reached after a failed decode too, so a bad file is logged once and not retried every frame.
  awaited_.erase(arrived);
}

void AudioSystem::Update() {
  TakeOneArrivedFile();
  CatchUp();
  for (AudioSource* source : sources_) source->ApplyFields();
}

void AudioSystem::Attach(AudioSource& source) { sources_.push_back(&source); }

void AudioSystem::Detach(AudioSource& source) { std::erase(sources_, &source); }

}  // namespace orchard
