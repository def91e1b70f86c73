#pragma once
// Internal: conversions between the scene's types (degrees, Vec2, transforms) and Box2D's (radians, b2Vec2).

#include <box2d/box2d.h>

#include <numbers>

#include "platform/core/math.hpp"
#include "platform/core/transform.hpp"

namespace orchard {

constexpr float RadiansFromDegrees(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
constexpr float DegreesFromRadians(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// A body pose: world position in the screen plane and rotation about the screen axis.
struct Pose2D {
  b2Vec2 position;
  float angle = 0;  // radians

  friend bool operator==(const Pose2D& a, const Pose2D& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.angle == b.angle;
  }
};

inline Pose2D PoseOf(const Transform& transform) {
  Vec3 position = transform.position();
  return {{position.x, position.y}, RadiansFromDegrees(transform.eulerAngles().z)};
}

inline Pose2D PoseOf(const b2Body& body) { return {body.GetPosition(), body.GetAngle()}; }

}  // namespace orchard
