/*
 * Drives the ring's hinge motor in one of two ways once the delayed CreateSpin has run. In curve
 * mode Update writes a new speed each frame. In random-speed mode useCurves is false, so Update
 * leaves the motor alone and RanAng keeps rescheduling itself through Invokes. Both modes change
 * the speed in mot and write it back to the joint.
 */
#include "game/play/motion/random_rotation.hpp"

#include "game/play/motion/ring_spin_draws.hpp"
#include "game/state/requirements.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {

namespace {
constexpr float kSpinDelay = 0.1f;
}

void RandomRotation::VisitFields(FieldVisitor& v) {
  v.field("hinge", hinge);
  v.field("mot", mot);
  v.field("RotSpeed", RotSpeed);
  VisitCurveFields(v);
  v.field("typeSpin", typeSpin);
}

void RandomRotation::Start() {
  hinge = Required(*this, GetComponent<HingeJoint2D>(), "Start", "no HingeJoint2D; the ring does not turn");
  Invoke("CreateSpin", kSpinDelay);
}

void RandomRotation::ConnectFruitsToRing() {
  Rigidbody2D* ringBody = GetComponent<Rigidbody2D>();
  for (Transform* slot : transform().children()) {
    // An empty slot has no child 0 to fetch.
    if (slot->childCount() == 0) continue;
    if (HingeJoint2D* joint = slot->GetChild(0)->gameObject().GetComponent<HingeJoint2D>())
      joint->connectedBody = ringBody;
  }
}

void RandomRotation::CreateSpin() {
  ConnectFruitsToRing();
  const int32_t lev = SavedProgress(runtime()).GetInt(keys::kLevCount, 0);
  typeSpin = DrawRingSpinType(runtime().random(), !animationCurves.empty(), lev);
  if (typeSpin != 0) {
    EnterCurveSpin(runtime().random());
    return;
  }
  useCurves = false;
  RanAng();
}

void RandomRotation::RanAng() {
  HingeJoint2D* joint = hinge.get();
  // Copying the whole motor first keeps its other settings when mot is written back with a new
  // speed.
  if (joint) mot = joint->motor;
  const RingSpeedDraw draw = DrawRingSpeed(runtime().random(), RotSpeed);
  if (draw.replacementMissing)
    ReportMissing(*this, "RanAng",
                  "RotSpeed is empty; the slow speed " + std::to_string(static_cast<int>(draw.speed)) + " stands");
  mot.motorSpeed = draw.speed;
  if (joint) joint->motor = mot;
  Invokes();
}

// The method is named by a string, which must match its entry in Methods.
void RandomRotation::Invokes() { Invoke("RanAng", DrawRingSpeedDelay(runtime().random())); }

void RandomRotation::Update() {
  if (HingeJoint2D* joint = hinge.get()) DriveHingeByCurve(*joint, mot, runtime().time().deltaTime());
}

}  // namespace orchard
