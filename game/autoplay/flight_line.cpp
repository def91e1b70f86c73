/*
 * Predicts where moving targets will be when a knife flying straight up reaches their height, and
 * judges the throw from that. Every target is tested on its own, and the order of the list does
 * not change the answer.
 */
#include "game/autoplay/flight_line.hpp"

#include <cmath>
#include <numbers>

namespace orchard {

namespace {

Vec2 Turned(Vec2 point, Vec2 centre, float degrees) {
  const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const Vec2 offset = point - centre;
  return {centre.x + offset.x * c - offset.y * s, centre.y + offset.x * s + offset.y * c};
}

}  // namespace

Vec2 PredictedPosition(const KnifeFlight& flight, const FlightTarget& target) {
  Vec2 at = target.position;
  // A few rounds: the time to reach the target depends on where it will be.
  for (int round = 0; round < 3; ++round) {
    // Each round starts again from the present position with a better time. At speed 26, a target
    // 5.2 above the knife is 0.2 s away, so a ring turning 90 degrees per second carries it 18
    // degrees.
    const float rise = at.y - flight.start.y;
    if (rise <= 0) return target.position;
    const float seconds = rise / flight.speed;
    at = Turned(target.position + target.velocity * seconds, target.ringCentre, target.ringDegreesPerSecond * seconds);
  }
  return at;
}

// One bomb within reach refuses the throw, even if it lies beyond a fruit, as heights are not
// compared. An empty list gives false.
bool ThrowCutsAndSparesBombs(const KnifeFlight& flight, const std::vector<FlightTarget>& targets) {
  bool cuts = false;
  for (const FlightTarget& target : targets) {
    const Vec2 at = PredictedPosition(flight, target);
    if (at.y <= flight.start.y) continue;
    const float reach = target.radius + flight.halfWidth + (target.bomb ? flight.bombMargin : -flight.fruitInset);
    if (std::abs(at.x - flight.start.x) >= reach) continue;
    if (target.bomb) return false;
    cuts = true;
  }
  return cuts;
}

}  // namespace orchard
