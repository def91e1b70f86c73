/*
 * Finishes a sound in place, setting the peak last because the steps before it change the level.
 */
#include "tools/sound-synth/synth/master.hpp"

namespace orchard::synth {

void masterOneShot(Sound& sound, const std::optional<RoomSettings>& room, double peakDb, double fadeInSeconds) {
  if (room) addReverb(sound, *room, false);
  finishOneShot(sound, fadeInSeconds);
  normalise(sound, peakDb);
}

void masterLoop(Sound& sound, double peakDb) {
  removeMean(sound);
  normalise(sound, peakDb);
}

}  // namespace orchard::synth
