#pragma once
// Filters whose cutoff may move every sample (sweeps, filter envelopes).

namespace orchard::synth {

// Topology-preserving state-variable filter: low, band and high pass outputs from one state.
class StateVariableFilter {
 public:
  struct Outputs {
    float low;
    float band;
    float high;
  };
  explicit StateVariableFilter(int rate) : rate_(rate) {}
  // `resonance` is Q: 0.7 is flat, higher rings at the cutoff. The cutoff is kept below Nyquist.
  Outputs process(float input, double cutoff, double resonance);

 private:
  int rate_;
  double ic1_ = 0.0;
  double ic2_ = 0.0;
};

// First-order high pass, for taking out DC and rumble.
class HighPass {
 public:
  HighPass(int rate, double cutoff);
  float process(float input);

 private:
  double coefficient_;
  double lastInput_ = 0.0;
  double lastOutput_ = 0.0;
};

// First-order low pass.
class LowPass {
 public:
  LowPass(int rate, double cutoff);
  float process(float input);

 private:
  double coefficient_;
  double state_ = 0.0;
};

}  // namespace orchard::synth
