#pragma once
// Plays another object's sound on a scene cue (an animation event or a button).

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class PlayAudio : public Component {
 public:
  ObjectRef myAudio;  // the object whose audio source plays

  static void Methods(MethodTable<PlayAudio>& m);
  void VisitFields(FieldVisitor& v) override;
  // Plays the audio source of myAudio from its start, with its own clip. A missing object or source is
  // logged; nothing plays.
  void CallPlayAudio();
};

}  // namespace orchard
