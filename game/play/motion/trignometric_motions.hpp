#pragma once
// The trigonometric motion family: each component records its object's local position, Euler angles
// or scale at Start and, every frame while it is enabled, sets that value to the base plus a per-axis
// oscillation on the scene's shared clock (see oscillation.hpp). A disabled component leaves its
// object alone, which is how a thrown knife stops bobbing.
//  - TrignometricMovement: sine on every axis, cosine on y when `circular` (a circle with equal x/y).
//  - TrignometricTanMovement: tangent on every axis (runs off towards ±infinity near π/2 + kπ).
//  - TrignometricRotation: sine on the Euler angles; does nothing in a frame unless both AngleLimit and
//    RotationFrequency are non-zero, so another component may turn the object.
//  - TrignometricScale: sine on the scale; its base keeps the field name StartRotation.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace orchard {

class TrignometricMovement : public Component {
 public:
  Vec3 Distance;
  Vec3 MovementFrequency;
  Vec3 Moveposition;
  Vec3 startPosition;
  bool circular = false;

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

class TrignometricTanMovement : public Component {
 public:
  Vec3 Distance;
  Vec3 MovementFrequency;
  Vec3 Moveposition;
  Vec3 startPosition;
  bool circular = false;  // kept for symmetry with TrignometricMovement; no effect here

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

class TrignometricRotation : public Component {
 public:
  Vec3 AngleLimit;
  Vec3 RotationFrequency;
  Vec3 FinalRotation;
  Vec3 StartRotation;

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

class TrignometricScale : public Component {
 public:
  Vec3 ScaleLimit;
  Vec3 ScaleFrequency;
  Vec3 FinalScale;
  Vec3 StartRotation;  // the base scale

  void VisitFields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace orchard
