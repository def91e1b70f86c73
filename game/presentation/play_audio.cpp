/*
 * Lets a scene cue, by name, restart the audio source found on the object that myAudio refers to.
 */
#include "game/presentation/play_audio.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void PlayAudio::Methods(MethodTable<PlayAudio>& m) { m.add("CallPlayAudio", &PlayAudio::CallPlayAudio); }

void PlayAudio::VisitFields(FieldVisitor& v) { v.field("myAudio", myAudio); }

void PlayAudio::CallPlayAudio() {
  GameObject* object = myAudio.get();
  AudioSource* source = object ? object->GetComponent<AudioSource>() : nullptr;
  if (!source) {
    // The message tells the two failures apart: an unset reference, or an object without a source.
    runtime().ReportError(*this, "CallPlayAudio", object ? object->path() + " has no AudioSource" : "myAudio is not set");
    return;
  }
  source->Stop();
  source->Play();
}

}  // namespace orchard
