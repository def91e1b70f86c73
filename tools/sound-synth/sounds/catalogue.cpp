/*
 * Ties each output file name to a description, a loop flag and the function that renders the
 * sound. Building the table renders nothing: samples are made when a caller invokes an entry's
 * `make`. Recipes without parameters are stored directly, while those with variants are wrapped in
 * a lambda that fixes the argument. For example, fruit_cut_soft.wav calls fruitCut(1), which
 * starts its squelch at 950 Hz instead of 1300 Hz.
 */
#include "tools/sound-synth/sounds/catalogue.hpp"

#include "tools/sound-synth/sounds/recipes.hpp"

namespace orchard::synth {

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid until the program's static objects are destroyed.
const std::vector<SoundRecipe>& soundCatalogue() {
  // The loop flag has to agree with how the recipe finishes: knifeIdleHum, knifeIdleShimmer and
  // warningTick end in masterLoop and are marked true. Praise variants count from 0, so "praise
  // sound 1" is praise(0).
  static const std::vector<SoundRecipe> catalogue = {
      {"knife_throw.wav", "throw whoosh of knives without a sound of their own (audioThrowDefault)", false,
       [] { return knifeThrow(Throw::Default); }},
      {"knife_throw_light.wav", "throw whoosh of light, thin blades", false, [] { return knifeThrow(Throw::Light); }},
      {"knife_throw_heavy.wav", "throw whoosh of heavy blades (cleaver, axe)", false, [] { return knifeThrow(Throw::Heavy); }},
      {"knife_throw_double.wav", "double swish of twin or curved blades", false, [] { return knifeThrow(Throw::Double); }},
      {"knife_throw_magic.wav", "throw whoosh with a sparkle, for the fanciest knives", false,
       [] { return knifeThrow(Throw::Magic); }},
      {"knife_idle_hum.wav", "idle hum of a waiting knife (loop)", true, knifeIdleHum},
      {"knife_idle_shimmer.wav", "glassy idle hum of the fancier knives (loop)", true, knifeIdleShimmer},
      {"fruit_cut.wav", "cut splash of a fruit hit by the knife", false, [] { return fruitCut(0); }},
      {"fruit_cut_soft.wav", "softer, lower cut splash for big fruits", false, [] { return fruitCut(1); }},
      {"ring_clear.wav", "a ring of fruits cut clear (the mixer's sound)", false, ringClear},
      {"drink_pour.wav", "the drink spilling into the glass", false, drinkPour},
      {"bomb_blast.wav", "a bomb hit by the knife", false, bombBlast},
      {"coin.wav", "a coin reaching the counter", false, coin},
      {"praise_nice.wav", "praise sound 1 (every eighth good throw in a row)", false, [] { return praise(0); }},
      {"praise_great.wav", "praise sound 2", false, [] { return praise(1); }},
      {"praise_awesome.wav", "praise sound 3", false, [] { return praise(2); }},
      {"praise_perfect.wav", "praise sound 4", false, [] { return praise(3); }},
      {"click.wav", "button click", false, click},
      {"warning_tick.wav", "the timer bar's warning in the last seconds (loop)", true, warningTick},
      {"level_complete.wav", "level complete fanfare", false, levelComplete},
      {"game_over.wav", "game over", false, gameOver},
      {"badge.wav", "a new badge or cocktail tier", false, badge},
      {"purchase.wav", "a knife bought in the shop", false, purchase},
      {"new_knife.wav", "the new knife shown after a purchase", false, newKnife},
      {"not_enough_coins.wav", "a tap on a knife the player cannot afford", false, notEnoughCoins},
  };
  return catalogue;
}

}  // namespace orchard::synth
