#pragma once
// Band-limited oscillators with a running phase, so the frequency may change every sample (glides, vibrato).

namespace orchard::synth {

enum class Wave { Sine, Triangle, Saw, Square };

class Oscillator {
 public:
  Oscillator(Wave wave, int rate, double startPhase = 0.0) : wave_(wave), rate_(rate), phase_(startPhase) {}
  // The next sample at `frequency` Hz, in [-1, 1].
  float next(double frequency);

 private:
  Wave wave_;
  int rate_;
  double phase_;  // in cycles, 0..1
};

double midiToHz(double note);

}  // namespace orchard::synth
