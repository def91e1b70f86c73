#pragma once
// The recipes behind the catalogue, one family a source file.

#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

// knife_sounds.cpp
enum class Throw { Default, Light, Heavy, Double, Magic };
Sound knifeThrow(Throw kind);
Sound knifeIdleHum();
Sound knifeIdleShimmer();

// fruit_sounds.cpp
Sound fruitCut(int variant);
Sound drinkPour();

// blast_sounds.cpp
Sound bombBlast();

// interface_sounds.cpp
Sound click();
Sound coin();
Sound warningTick();
Sound purchase();
Sound notEnoughCoins();

// jingles.cpp
Sound praise(int variant);
Sound ringClear();
Sound newKnife();
Sound badge();
Sound levelComplete();
Sound gameOver();

}  // namespace orchard::synth
