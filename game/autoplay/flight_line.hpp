#pragma once
// Whether a knife thrown now would cut a fruit and meet no bomb: the knife flies straight up from its
// place at a constant speed; each target drifts at its own velocity (a tossed fruit) and turns with its
// ring about the ring's centre at the ring's angular speed, so where it will be when the knife reaches
// its height is predicted from both.

#include <vector>

#include "platform/core/math.hpp"

namespace orchard {

struct FlightTarget {
  Vec2 position;        // world position now
  float radius = 0;     // world units
  bool bomb = false;
  Vec2 ringCentre;      // the point the target turns about
  float ringDegreesPerSecond = 0;  // counter-clockwise positive
  Vec2 velocity;        // straight-line drift, world units per second
};

struct KnifeFlight {
  Vec2 start;            // the knife's world position
  float speed = 0;       // world units per second, straight up (> 0)
  float halfWidth = 0;   // half the blade's width
  float bombMargin = 0;  // extra clearance asked of bombs
  float fruitInset = 0;  // how far inside a fruit's edge the blade must pass to count as a cut
};

// Where `target` is when the knife reaches its height, or the target as it is when it lies below the knife.
Vec2 PredictedPosition(const KnifeFlight& flight, const FlightTarget& target);

// True when at least one fruit and no bomb lies across the predicted line of flight.
bool ThrowCutsAndSparesBombs(const KnifeFlight& flight, const std::vector<FlightTarget>& targets);

}  // namespace orchard
