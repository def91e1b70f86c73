#pragma once
// Internal: a collider's local shape turned into a Box2D shape in its body's frame.

#include <box2d/box2d.h>

#include <string>

#include "platform/physics/colliders2d.hpp"

namespace orchard {

struct BodyShape {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = false;

  const b2Shape& shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
};

// Scales `local` by `scale`, rotates it by `angle` (radians) and moves it by `offset` (the collider's
// place in its body's frame). Returns what is wrong when no Box2D shape can be made (a polygon that is
// not convex, has fewer than 3 or more than 8 points or no area; a circle without radius), else "".
std::string MakeBodyShape(const ColliderShape& local, Vec2 scale, Vec2 offset, float angle, BodyShape& out);

}  // namespace orchard
