#pragma once
// A sound source on a scene object: a clip with loop, volume and play-on-awake, played through the
// runtime's AudioSystem.
//
// - Play() restarts a playing source from the start, resumes a paused one, and starts a stopped one
//   from its timeSamples (0 unless set while stopped). A source that is disabled or on an inactive
//   object does not play (logged).
// - Pause() keeps the position; Stop() and the natural end of a clip that does not loop set it to 0.
// - SetTimeSamples() on a paused or stopped source is kept, and the next Play() starts there.
// - Writing a different `clip` stops the source (seen at its next operation, or at the system's Update).
// - Becoming enabled on an active object (activation, SetEnabled(true), a clone's creation) plays the
//   clip when playOnAwake is set; becoming disabled or inactive stops it.
// With no AudioSystem service the source is silent and never plays (logged once, at Awake).
// Play, Pause and Stop are traced as "audio" events {"path", "action", "clip", "position"}.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_voice.hpp"
#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class AudioSystem;

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> clip;
  bool loop = false;
  float volume = 1.0F;  // 0..1
  bool playOnAwake = true;

  static void Methods(MethodTable<AudioSource>& m);
  void VisitFields(FieldVisitor& v) override;

  void Play();
  void Pause();
  void Stop();
  bool isPlaying();
  // The sample frame of the clip being played; while stopped, where the next Play() starts.
  int32_t timeSamples();
  // Clamped into the clip (0 .. samples - 1).
  void SetTimeSamples(int32_t frame);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

  // For AudioSystem only: push the fields to the voice; forget the system that is going away.
  void ApplyFields();
  void DetachFromSystem();

 private:
  // Catches the voice up with the game clock and applies the fields; nullptr when silent for good.
  AudioVoice* ready();
  void trace(std::string_view action);

  AudioSystem* system_ = nullptr;
  std::unique_ptr<AudioVoice> voice_;
};

}  // namespace orchard
