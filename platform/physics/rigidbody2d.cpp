/*
 * Holds what callers ask of a body until the world's next step; nothing here touches Box2D,
 * setters and pushes only store values and raise flags.
 */
#include "platform/physics/rigidbody2d.hpp"

#include "platform/physics/physics_world_access.hpp"

namespace orchard {

void Rigidbody2D::VisitFields(FieldVisitor& visitor) {
  visitor.field("bodyType", bodyType);
  visitor.field("simulated", simulated);
  visitor.field("mass", mass);
  visitor.field("gravityScale", gravityScale);
  visitor.field("drag", drag);
  visitor.field("angularDrag", angularDrag);
}

void Rigidbody2D::Awake() { TrackInWorld(*this); }

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  // A later write before the step replaces this one, and velocity() returns it at once.
  velocity_ = velocity;
  velocityWritten_ = true;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  angularVelocityWritten_ = true;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // Each mode has its own sum: two forces of {10, 0} wait as {20, 0}, apart from impulses.
  Vec2& pending = mode == ForceMode2D::Impulse ? pendingImpulse_ : pendingForce_;
  pending = pending + force;
  forcesPending_ = true;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  (mode == ForceMode2D::Impulse ? pendingAngularImpulse_ : pendingTorque_) += torque;
  forcesPending_ = true;
}

}  // namespace orchard
