/*
 * Turns the scene clock into motion: Start takes the base value from the transform, and Update
 * lets Oscillate add the waves to that base and writes the result back. Since the base stays fixed
 * and the clock is absolute, errors do not build up from frame to frame, and a component enabled
 * again after a pause jumps to the current phase instead of going on where it stopped. A value set
 * by other code after Start is lost when Update next writes.
 */
#include "game/play/motion/trignometric_motions.hpp"

#include "game/play/motion/oscillation.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

float SceneClock(const Component& component) { return component.runtime().time().timeSinceLevelLoad(); }

// One list serves both movement types, so their field names and order stay the same.
void VisitMovementFields(FieldVisitor& v, Vec3& distance, Vec3& frequency, Vec3& moveposition, Vec3& start,
                         bool& circular) {
  v.field("Distance", distance);
  v.field("MovementFrequency", frequency);
  v.field("Moveposition", moveposition);
  v.field("startPosition", start);
  v.field("circular", circular);
}

}  // namespace

void TrignometricMovement::VisitFields(FieldVisitor& v) {
  VisitMovementFields(v, Distance, MovementFrequency, Moveposition, startPosition, circular);
}
void TrignometricMovement::Start() { startPosition = transform().localPosition(); }
void TrignometricMovement::Update() {
  // At equal x and y frequencies the cosine runs a quarter period ahead of the sine, which opens
  // the diagonal line into an ellipse.
  const AxisWaves waves{Wave::Sine, circular ? Wave::Cosine : Wave::Sine, Wave::Sine};
  Moveposition = Oscillate(startPosition, Distance, MovementFrequency, SceneClock(*this), waves);
  transform().SetLocalPosition(Moveposition);
}

void TrignometricTanMovement::VisitFields(FieldVisitor& v) {
  VisitMovementFields(v, Distance, MovementFrequency, Moveposition, startPosition, circular);
}
void TrignometricTanMovement::Start() { startPosition = transform().localPosition(); }
void TrignometricTanMovement::Update() {
  const AxisWaves waves{Wave::Tangent, Wave::Tangent, Wave::Tangent};
  Moveposition = Oscillate(startPosition, Distance, MovementFrequency, SceneClock(*this), waves);
  transform().SetLocalPosition(Moveposition);
}

void TrignometricRotation::VisitFields(FieldVisitor& v) {
  v.field("AngleLimit", AngleLimit);
  v.field("RotationFrequency", RotationFrequency);
  v.field("FinalRotation", FinalRotation);
  v.field("StartRotation", StartRotation);
}
void TrignometricRotation::Start() { StartRotation = transform().localEulerAngles(); }
void TrignometricRotation::Update() {
  // One non-zero axis in each vector is enough to go on, and then all three angles are written,
  // not just the moving ones.
  if (IsZeroVector(AngleLimit) || IsZeroVector(RotationFrequency)) return;
  FinalRotation = Oscillate(StartRotation, AngleLimit, RotationFrequency, SceneClock(*this), {});
  transform().SetLocalEulerAngles(FinalRotation);
}

void TrignometricScale::VisitFields(FieldVisitor& v) {
  v.field("ScaleLimit", ScaleLimit);
  v.field("ScaleFrequency", ScaleFrequency);
  v.field("FinalScale", FinalScale);
  v.field("StartRotation", StartRotation);
}
void TrignometricScale::Start() { StartRotation = transform().localScale(); }
void TrignometricScale::Update() {
  FinalScale = Oscillate(StartRotation, ScaleLimit, ScaleFrequency, SceneClock(*this), {});
  transform().SetLocalScale(FinalScale);
}

}  // namespace orchard
