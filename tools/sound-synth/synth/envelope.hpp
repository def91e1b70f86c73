#pragma once
// Amplitude shapes over time, in seconds from the note's start.

namespace orchard::synth {

// Attack, decay to a sustain level, held until the gate closes, then a release.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;

  // Level at `t` for a note held `gate` seconds; 0 once the release is over.
  double at(double t, double gate) const;
  double length(double gate) const { return gate + release; }
};

// A fast linear attack then an exponential fall with time constant `decay`.
double pluckEnvelope(double t, double attack, double decay);

// A smooth rise and fall over `length` seconds peaking at `peakAt` (a fraction of the length).
double swell(double t, double length, double peakAt);

}  // namespace orchard::synth
