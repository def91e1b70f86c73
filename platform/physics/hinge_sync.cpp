// Hinges: a revolute joint between the connected body (or the world) and this object's body.
#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/physics_state.hpp"

namespace orchard {

b2Body* PhysicsState::inWorld(const Rigidbody2D* body) { return body && body->record_ ? body->record_->body : nullptr; }

bool PhysicsState::syncHinges(const SlotPool<Component>& pool) {
  return syncEach<HingeJoint2D>(hinges_, pool,
                                [this, &pool](HingeRecord& record, HingeJoint2D& hinge) { syncHinge(record, hinge, pool); });
}

inline void PhysicsState::syncHinge(HingeRecord& record, HingeJoint2D& hinge, const SlotPool<Component>& pool) {
  const bool active = hinge.isActiveAndEnabled();
  // Looked up again only when a body came or went: the search is the dearest part of a quiet step.
  if (bodiesChanged_ || !record.ownRecord) findOwnBody(record, hinge, active);
  b2Body* own = active && record.ownRecord ? record.ownRecord->body : nullptr;
  if (!own) {
    destroyJoint(record);
    return;
  }
  b2Body* connected = inWorld(hinge.connectedBody.getFrom(pool));
  if (!connected || connected == own) connected = ground_;
  if (record.joint && (record.jointOwn != own || record.jointConnected != connected)) destroyJoint(record);
  if (!record.joint) buildJoint(record, hinge, *own, *connected);
  // Box2D's motor setters do nothing for an unchanged value: calling them only on a change saves three
  // calls a hinge a step and leaves the joint exactly as it was.
  const HingeRecord::Motor motor{hinge.useMotor, RadiansFromDegrees(hinge.motor.motorSpeed),
                                 std::max(hinge.motor.maxMotorTorque, 0.0f)};
  if (!record.appliedMotor || !(*record.appliedMotor == motor)) applyMotor(record, motor);
}

void PhysicsState::findOwnBody(HingeRecord& record, const HingeJoint2D& hinge, bool active) {
  auto* ownBody = hinge.gameObject().GetComponent<Rigidbody2D>();
  record.ownRecord = ownBody ? ownBody->record_ : nullptr;
  if (!ownBody && !record.reportedNoBody && active) {
    runtime_.ReportError(hinge, "body",
                         "a hinge needs a Rigidbody2D on its own object; it holds nothing until one is added");
    record.reportedNoBody = true;
  }
}

void PhysicsState::applyMotor(HingeRecord& record, const HingeRecord::Motor& motor) {
  record.joint->EnableMotor(motor.enabled);
  record.joint->SetMotorSpeed(motor.speed);
  record.joint->SetMaxMotorTorque(motor.maxTorque);
  record.appliedMotor = motor;
}

void PhysicsState::buildJoint(HingeRecord& record, const HingeJoint2D& hinge, b2Body& own, b2Body& connected) {
  // Built at the anchor's world position now, with the bodies' current relative angle: nothing jumps.
  Vec3 scale = hinge.transform().lossyScale();
  b2Vec2 localAnchor(hinge.anchor.x * scale.x, hinge.anchor.y * scale.y);
  b2RevoluteJointDef def;
  def.Initialize(&connected, &own, own.GetWorldPoint(localAnchor));
  def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
  settleContacts();
  record.joint = static_cast<b2RevoluteJoint*>(world_.CreateJoint(&def));
  record.appliedMotor.reset();
  record.jointOwn = &own;
  record.jointConnected = &connected;
}

void PhysicsState::destroyJoint(HingeRecord& record) {
  if (record.joint) {
    settleContacts();
    world_.DestroyJoint(record.joint);
  }
  record.joint = nullptr;
}

}  // namespace orchard
