#pragma once
// The last step of every recipe: room, clean ends and the final peak level.

#include <optional>

#include "tools/sound-synth/synth/reverb.hpp"
#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

// A one-shot: reverb when a room is given, then finishOneShot, then the peak at `peakDb`.
void masterOneShot(Sound& sound, const std::optional<RoomSettings>& room, double peakDb,
                   double fadeInSeconds = 0.002);

// A loop: no fades and no filters that would leave a seam; only the mean removed and the peak set.
void masterLoop(Sound& sound, double peakDb);

}  // namespace orchard::synth
