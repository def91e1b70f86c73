#pragma once
// A small room: parallel damped comb filters into series all-pass filters (the classic Schroeder design).

#include <vector>

#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

struct RoomSettings {
  double size = 0.7;     // feedback of the combs, 0..1: longer tails
  double damping = 0.4;  // high frequencies lost per echo, 0..1
  float wet = 0.2F;      // reverb level added to the dry sound
};

class Reverb {
 public:
  Reverb(int rate, const RoomSettings& settings);
  // The wet signal only.
  float process(float input);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float filtered = 0.0F;
  };
  struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  float feedback_;
  float damping_;
};

// Adds the room's reverb to `sound`. For a loop the reverb runs over it twice and keeps the second
// pass, so the tail of the end is heard at the start and the seam stays seamless.
void addReverb(Sound& sound, const RoomSettings& settings, bool loop);

}  // namespace orchard::synth
