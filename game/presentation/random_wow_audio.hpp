#pragma once
// The praise sounds: CallPlay plays a random one through the own object's audio source. The praise
// check (Modules::CheckPlayWow) calls it on Modules.playWow after a run of successful throws.

#include "game/presentation/random_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class RandomWowAudio : public Component {
 public:
  AudioClipList listAudioWow;

  static void Methods(MethodTable<RandomWowAudio>& m);
  void VisitFields(FieldVisitor& v) override;
  void CallPlay();
};

}  // namespace orchard
