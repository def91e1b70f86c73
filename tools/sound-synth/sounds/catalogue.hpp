#pragma once
// Every sound the game ships: its file under assets/sounds/, what plays it, and how it is made.

#include <functional>
#include <string>
#include <vector>

#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

struct SoundRecipe {
  std::string file;  // file name under assets/sounds/
  std::string use;   // where the game plays it
  bool loop;         // made to repeat without a seam
  std::function<Sound()> make;
};

// In the order of the README's table. Every recipe is deterministic.
const std::vector<SoundRecipe>& soundCatalogue();

}  // namespace orchard::synth
