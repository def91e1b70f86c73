/*
 * Compares the sprite's visibility with the sound source's enabled state every frame and passes a
 * difference on to the source.
 */
#include "game/presentation/check_audio_in_cam.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace orchard {

void CheckAudioInCam::VisitFields(FieldVisitor& v) {
  v.field("myAudio", myAudio);
  v.field("myRenderer", myRenderer, FieldFlag::Private);
}

void CheckAudioInCam::Start() { myRenderer = GetComponent<SpriteRenderer>(); }

void CheckAudioInCam::Update() {
  AudioSource* audio = myAudio.get();
  const SpriteRenderer* renderer = myRenderer.get();
  if (!audio || !renderer) return;
  const bool visible = renderer->isVisible();
  // Writing only on a change avoids enabling a source again in every frame it is already on.
  if (visible != audio->enabled()) audio->SetEnabled(visible);
}

}  // namespace orchard
