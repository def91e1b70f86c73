#pragma once
// Three clip lists for three scene cues (create, goes, done): each cue plays a random clip of its list
// through the own object's audio source (random_clip.hpp).

#include "game/presentation/random_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class PlayListAudio : public Component {
 public:
  AudioClipList audioCreate;
  AudioClipList audioGoes;
  AudioClipList audioDone;

  static void Methods(MethodTable<PlayListAudio>& m);
  void VisitFields(FieldVisitor& v) override;
  void PlayAudioCreate();
  void PlayAudioGoes();
  void PlayAudioDone();
};

}  // namespace orchard
