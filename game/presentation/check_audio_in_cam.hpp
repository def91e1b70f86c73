#pragma once
// Keeps a sound source switched on only while the own object's sprite is seen by the camera: every
// frame it enables myAudio when the sprite is visible and disables it when not (so the change follows
// within a frame). It never starts or stops playback itself; whether the source sounds again when
// enabled is the source's own play-on-awake. With no myAudio (or no sprite renderer) it does nothing.

#include "platform/core/component.hpp"

namespace orchard {

class AudioSource;
class SpriteRenderer;

class CheckAudioInCam : public Component {
 public:
  ComponentRef<AudioSource> myAudio;
  ComponentRef<SpriteRenderer> myRenderer;  // the own object's, taken at start

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace orchard
