#pragma once
// Small value types of the scene: 2D/3D vectors, RGBA colours and rotations.
// Rotations are stored as Euler angles in degrees; Quat exists to compose them. The Euler convention is
// the usual one of 2D/3D engines: applied about Z, then X, then Y (q = qY * qX * qZ), so a rotation with
// only a Z angle is a plain rotation in the screen plane.

#include <cmath>

namespace orchard {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend bool operator==(Vec3, Vec3) = default;
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }

  // Component-wise product (scaling by a scale vector).
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Component-wise quotient; a zero divisor gives 0 (a collapsed scale has no inverse).
  static Vec3 Divide(Vec3 a, Vec3 b) {
    return {b.x == 0 ? 0 : a.x / b.x, b.y == 0 ? 0 : a.y / b.y, b.z == 0 ? 0 : a.z / b.z};
  }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
};

// RGBA, each channel 0..1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  friend bool operator==(Color, Color) = default;
};

// Unit quaternion for composing rotations.
struct Quat {
  float w = 1;
  float x = 0;
  float y = 0;
  float z = 0;

  static Quat FromEuler(Vec3 degrees);
  // Euler angles in degrees, each in [0, 360), in the convention above.
  Vec3 ToEuler() const;
  Quat Inverse() const { return {w, -x, -y, -z}; }
  Vec3 Rotate(Vec3 v) const;
  friend Quat operator*(Quat a, Quat b);
};

}  // namespace orchard
