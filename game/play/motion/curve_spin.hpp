#pragma once
// The back-and-forth speed curve that drives a hinge motor, shared by spinning fruits and turning
// rings. The position on the curve's time axis runs forward until it reaches the last key, then
// backward until it reaches the first, and so on; the motor speed is the curve's value there, scaled,
// with the sign of the current direction.

#include <cstdint>
#include <vector>

#include "platform/core/curve.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/random.hpp"

namespace orchard {

class HingeJoint2D;
struct JointMotor2D;

// One frame of the drive, as plain values (the pure rule, tested on its own).
struct CurveSpinStep {
  float timeCurves = 0;   // the position after this frame
  int32_t dauCurves = 1;  // +1 forward, -1 backward, after this frame's turn-back test
  float motorSpeed = 0;   // curve value at timeCurves × speedCurves × dauCurves
};

// Advances the position by deltaTime × dauCurves, turns back at the last key (dau -1) or the first key
// (dau +1), and gives the speed with the direction just updated.
CurveSpinStep StepCurveSpin(const Curve& curve, float timeCurves, int32_t dauCurves, int32_t speedCurves,
                            float deltaTime);

// The six fields of a curve-driven component (a spinning fruit, a turning ring), which holds them by
// inheriting this and lists them in its VisitFields with VisitCurveFields.
struct CurveSpin {
  std::vector<Curve> animationCurves;
  bool useCurves = false;
  int32_t indexCurves = 0;
  int32_t dauCurves = 1;
  float timeCurves = 0;
  int32_t speedCurves = 0;

  // Lists the six fields, in this order.
  void VisitCurveFields(FieldVisitor& v);

  // Enters curve mode: position 0, useCurves true, a scale in [300, 499] and a curve in
  // [0, count - 1], drawn in that order. The motor is left alone until the first drive.
  void EnterCurveSpin(Random& random);

  // One frame of curve mode on `hinge`: reads its motor into `mot`, sets the speed from the curve and
  // writes it back (the maximum torque is the hinge's). Does nothing unless useCurves is set and
  // indexCurves names a curve of the list.
  void DriveHingeByCurve(HingeJoint2D& hinge, JointMotor2D& mot, float deltaTime);
};

}  // namespace orchard
