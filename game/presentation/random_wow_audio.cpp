/*
 * Hands the praise list to PlayRandomClip when CallPlay is called by name, with the field name for
 * its error reports.
 */
#include "game/presentation/random_wow_audio.hpp"

namespace orchard {

void RandomWowAudio::Methods(MethodTable<RandomWowAudio>& m) { m.add("CallPlay", &RandomWowAudio::CallPlay); }

void RandomWowAudio::VisitFields(FieldVisitor& v) { v.field("listAudioWow", listAudioWow); }

void RandomWowAudio::CallPlay() { PlayRandomClip(*this, listAudioWow, "listAudioWow"); }

}  // namespace orchard
