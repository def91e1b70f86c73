/*
 * Moves a position along a speed curve and writes the resulting speed to a hinge motor.
 * EnterCurveSpin picks the curve and the scale. After that each DriveHingeByCurve call passes the
 * stored position and direction through StepCurveSpin and stores them back, so the swing carries
 * on from one call to the next.
 */
#include "game/play/motion/curve_spin.hpp"

#include "platform/physics/hinge_joint2d.hpp"

namespace orchard {

CurveSpinStep StepCurveSpin(const Curve& curve, float timeCurves, int32_t dauCurves, int32_t speedCurves,
                            float deltaTime) {
  CurveSpinStep step;
  step.timeCurves = timeCurves + deltaTime * static_cast<float>(dauCurves);
  step.dauCurves = dauCurves;
  // The position is not clamped: on a curve that ends at 2, an overshoot to 2.4 is kept and worked
  // off on the way back.
  if (step.timeCurves >= curve.lastKeyTime())
    step.dauCurves = -1;
  else if (step.timeCurves <= curve.firstKeyTime())
    step.dauCurves = 1;
  step.motorSpeed =
      curve.Evaluate(step.timeCurves) * static_cast<float>(speedCurves) * static_cast<float>(step.dauCurves);
  return step;
}

void CurveSpin::VisitCurveFields(FieldVisitor& v) {
  v.field("animationCurves", animationCurves);
  v.field("useCurves", useCurves);
  v.field("indexCurves", indexCurves);
  v.field("dauCurves", dauCurves);
  v.field("timeCurves", timeCurves);
  v.field("speedCurves", speedCurves);
}

void CurveSpin::EnterCurveSpin(Random& random) {
  timeCurves = 0;
  useCurves = true;
  speedCurves = random.Range(300, 499);
  // Needs at least one curve, since the upper bound is -1 for an empty list.
  indexCurves = random.Range(0, static_cast<int>(animationCurves.size()) - 1);
}

void CurveSpin::DriveHingeByCurve(HingeJoint2D& hinge, JointMotor2D& mot, float deltaTime) {
  if (!useCurves) return;
  if (indexCurves < 0 || indexCurves >= static_cast<int32_t>(animationCurves.size())) return;
  const CurveSpinStep step =
      StepCurveSpin(animationCurves[static_cast<size_t>(indexCurves)], timeCurves, dauCurves, speedCurves, deltaTime);
  timeCurves = step.timeCurves;
  dauCurves = step.dauCurves;
  mot = hinge.motor;
  mot.motorSpeed = step.motorSpeed;
  hinge.motor = mot;
}

}  // namespace orchard
