#pragma once
// Notes in beats and the parts they make: melodies are written as text such as "E5:0.5 G5:0.5 r:1 C6:2".

#include <string_view>
#include <vector>

#include "tools/sound-synth/synth/instruments.hpp"

namespace orchard::synth {

struct Note {
  double beat;   // start, from the part's start
  double beats;  // held
  double midi;   // MIDI note number (60 = middle C)
  float velocity = 1.0F;
};

// MIDI number of a name such as "C4", "F#5" or "Bb3". Throws std::invalid_argument naming it when malformed.
int noteNumber(std::string_view name);

// Notes one after another from `startBeat`: "NAME:BEATS" separated by spaces, "r:BEATS" for a rest.
// Throws std::invalid_argument naming the bad token.
std::vector<Note> melody(std::string_view text, double startBeat = 0.0, float velocity = 1.0F);

// Renders every note with `instrument` into `into` at `bpm`, scaled by gain × velocity. With `wrap`,
// tails past the end sound at the start (for loops).
void renderPart(Sound& into, double bpm, const std::vector<Note>& notes, const Instrument& instrument, float gain,
                bool wrap = false);

}  // namespace orchard::synth
