#pragma once
// Sounds of the round that stand still while a panel holds the round (RoundHeldByPanel, tap_rule.hpp) and
// go on from where they were when it closes.
//  - SoundHold: the rule for one source, for a component that owns the source's other uses (the timer
//    bar's warning tick).
//  - HeldSound: a component that applies it every frame to `sound` (a bomb's fuse, next to the
//    CheckAudioInCam that switches it with the bomb's visibility).

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class SoundHold {
 public:
  // While `held`, a playing `source` is paused where it is; once not held, a source this hold paused plays
  // on from there.
  void Follow(AudioSource& source, bool held);
  // The paused source is no longer this hold's to resume (its owner stopped or restarted it).
  void Forget() { paused_ = false; }
  // This hold paused the source and will resume it.
  bool holding() const { return paused_; }

 private:
  bool paused_ = false;
};

class HeldSound : public Component {
 public:
  ComponentRef<AudioSource> sound;

  void VisitFields(FieldVisitor& v) override { v.field("sound", sound); }
  void Update() override;

 private:
  SoundHold hold_;
};

}  // namespace orchard
