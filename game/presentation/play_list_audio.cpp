/*
 * Ties three named cues to three clip lists and leaves the draw, the playing and the error reports
 * to PlayRandomClip.
 */
#include "game/presentation/play_list_audio.hpp"

namespace orchard {

void PlayListAudio::Methods(MethodTable<PlayListAudio>& m) {
  m.add("PlayAudioCreate", &PlayListAudio::PlayAudioCreate);
  m.add("PlayAudioGoes", &PlayListAudio::PlayAudioGoes);
  m.add("PlayAudioDone", &PlayListAudio::PlayAudioDone);
}

void PlayListAudio::VisitFields(FieldVisitor& v) {
  v.field("audioCreate", audioCreate);
  v.field("audioGoes", audioGoes);
  v.field("audioDone", audioDone);
}

// The last argument is the list's field name, so a report shows which of the three lists is at
// fault.
void PlayListAudio::PlayAudioCreate() { PlayRandomClip(*this, audioCreate, "audioCreate"); }
void PlayListAudio::PlayAudioGoes() { PlayRandomClip(*this, audioGoes, "audioGoes"); }
void PlayListAudio::PlayAudioDone() { PlayRandomClip(*this, audioDone, "audioDone"); }

}  // namespace orchard
