/*
 * Connects a scene component to a voice of the AudioSystem. Awake looks the service up, creates
 * the voice and registers the source; without the service there is no voice and later operations
 * do nothing audible. Operations reach the voice through ready(), which first brings it up to the
 * game clock and then pushes the public fields, so callers may write those fields at any time.
 */
#include "platform/audio/audio_source.hpp"

#include <utility>

#include "platform/audio/audio_system.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void AudioSource::Methods(MethodTable<AudioSource>& m) {
  m.add("Play", &AudioSource::Play);
  m.add("Pause", &AudioSource::Pause);
  m.add("Stop", &AudioSource::Stop);
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v.field("clip", clip);
  v.field("loop", loop);
  v.field("volume", volume);
  v.field("playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
  system_ = runtime().services().get<AudioSystem>();
  if (system_ == nullptr) {
    runtime().log().Error(gameObject().path() + ": AudioSource has no AudioSystem service; it stays silent");
    return;
  }
  voice_ = system_->CreateVoice();
  // The system stores a plain pointer to this source, so the source has to detach before its
  // memory goes.
  system_->Attach(*this);
  ApplyFields();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  AudioVoice* voice = ready();
  if (voice == nullptr) return;
  // Asked before stop(), which would make the answer false; a source that was already silent
  // leaves no trace event.
  const bool wasPlaying = voice->isPlaying();
  voice->stop();
  if (wasPlaying) trace("stop");
}

void AudioSource::OnDestroy() { DetachFromSystem(); }

AudioSource::~AudioSource() { DetachFromSystem(); }

// Runs from both OnDestroy and the destructor. A second call changes nothing, because the system
// pointer is null and the voice is gone by then.
void AudioSource::DetachFromSystem() {
  if (system_ != nullptr) system_->Detach(*this);
  system_ = nullptr;
  voice_.reset();
}

void AudioSource::ApplyFields() {
  if (!voice_) return;
  // Setting a clip stops the voice, so it is done only when the clip differs. Otherwise every
  // operation, even isPlaying(), would cut the sound off.
  if (voice_->clip() != std::static_pointer_cast<const AudioClip>(clip.asset())) {
    voice_->setClip(std::static_pointer_cast<const AudioClip>(clip.asset()));
  }
  voice_->setLoop(loop);
  voice_->setVolume(volume);
}

// The order matters: time that has already passed is counted under the old clip and loop setting
// before new field values take effect.
AudioVoice* AudioSource::ready() {
  if (!voice_) return nullptr;
  system_->CatchUp();
  ApplyFields();
  return voice_.get();
}

// Callers trace after acting, so the position is the one the action left behind.
void AudioSource::trace(std::string_view action) {
  Trace& out = runtime().trace();
  if (!out.enabled()) return;
  out.Emit("audio", {{"path", gameObject().path()},
                     {"action", action},
                     {"clip", clip.path()},
                     {"position", voice_ ? voice_->samplePosition() : 0}});
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    runtime().log().Info(gameObject().path() + ": AudioSource.Play on a disabled source is ignored");
    return;
  }
  if (AudioVoice* voice = ready()) {
    voice->play();
    trace("play");
  }
}

void AudioSource::Pause() {
  // A voice that is not playing is left alone, so no "pause" event appears for it.
  if (AudioVoice* voice = ready(); voice != nullptr && voice->isPlaying()) {
    voice->pause();
    trace("pause");
  }
}

void AudioSource::Stop() {
  if (AudioVoice* voice = ready()) {
    voice->stop();
    trace("stop");
  }
}

// Because ready() catches up first, a clip that ended since the last frame already reads as not
// playing.
bool AudioSource::isPlaying() {
  AudioVoice* voice = ready();
  return voice != nullptr && voice->isPlaying();
}

int32_t AudioSource::timeSamples() {
  AudioVoice* voice = ready();
  return voice != nullptr ? voice->samplePosition() : 0;
}

void AudioSource::SetTimeSamples(int32_t frame) {
  if (AudioVoice* voice = ready()) voice->setSamplePosition(frame);
}

}  // namespace orchard
