#pragma once
// Note voices and drums. A voice renders one note held `gate` seconds, release tail included.

#include <cstdint>
#include <functional>

#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

using Instrument = std::function<Sound(int rate, double frequency, double gate)>;

// Bright FM bell (glockenspiel-like), rings about a second.
Sound bell(int rate, double frequency, double gate);
// Wooden mallet tone with its fourth partial.
Sound marimba(int rate, double frequency, double gate);
// Plucked string (Karplus-Strong) from a seeded noise burst.
Sound pluck(int rate, double frequency, double gate);
// Three detuned saws through a filter that opens with the attack; a light vibrato on long notes.
Sound brass(int rate, double frequency, double gate);
// The same with a vibrato of `vibratoDepth` (a fraction of the pitch): 0.02 is a trombone's wobble.
Sound brassWithVibrato(int rate, double frequency, double gate, double vibratoDepth);
// Round triangle bass with a sine below.
Sound bass(int rate, double frequency, double gate);
// Soft, slow square lead for tunes.
Sound softLead(int rate, double frequency, double gate);
// Slow detuned pad for chords.
Sound pad(int rate, double frequency, double gate);

Sound kick(int rate);
Sound snare(int rate, std::uint32_t seed);
Sound hiHat(int rate, std::uint32_t seed);
Sound clap(int rate, std::uint32_t seed);

}  // namespace orchard::synth
