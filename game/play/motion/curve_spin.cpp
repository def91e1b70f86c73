#include "game/play/motion/curve_spin.hpp"

#include "platform/physics/hinge_joint2d.hpp"

namespace orchard {

CurveSpinStep StepCurveSpin(const Curve& curve, float timeCurves, int32_t dauCurves, int32_t speedCurves,
                            float deltaTime) {
  CurveSpinStep step;
  step.timeCurves = timeCurves + deltaTime * static_cast<float>(dauCurves);
  step.dauCurves = dauCurves;
  if (step.timeCurves >= curve.lastKeyTime())
    step.dauCurves = -1;
  else if (step.timeCurves <= curve.firstKeyTime())
    step.dauCurves = 1;
  step.motorSpeed =
      curve.Evaluate(step.timeCurves) * static_cast<float>(speedCurves) * static_cast<float>(step.dauCurves);
  return step;
}

void VisitCurveSpinFields(FieldVisitor& v, std::vector<Curve>& animationCurves, bool& useCurves, int32_t& indexCurves,
                          int32_t& dauCurves, float& timeCurves, int32_t& speedCurves) {
  v.field("animationCurves", animationCurves);
  v.field("useCurves", useCurves);
  v.field("indexCurves", indexCurves);
  v.field("dauCurves", dauCurves);
  v.field("timeCurves", timeCurves);
  v.field("speedCurves", speedCurves);
}

void EnterCurveSpin(Random& random, const CurveSpinFields& fields) {
  fields.timeCurves = 0;
  fields.useCurves = true;
  fields.speedCurves = random.Range(300, 499);
  fields.indexCurves = random.Range(0, static_cast<int>(fields.animationCurves.size()) - 1);
}

void DriveHingeByCurve(HingeJoint2D& hinge, JointMotor2D& mot, const CurveSpinFields& fields, float deltaTime) {
  if (!fields.useCurves) return;
  if (fields.indexCurves < 0 || fields.indexCurves >= static_cast<int32_t>(fields.animationCurves.size())) return;
  const CurveSpinStep step = StepCurveSpin(fields.animationCurves[static_cast<size_t>(fields.indexCurves)],
                                           fields.timeCurves, fields.dauCurves, fields.speedCurves, deltaTime);
  fields.timeCurves = step.timeCurves;
  fields.dauCurves = step.dauCurves;
  mot = hinge.motor;
  mot.motorSpeed = step.motorSpeed;
  hinge.motor = mot;
}

}  // namespace orchard
