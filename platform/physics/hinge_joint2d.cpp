/*
 * Names the fields of the hinge and its motor for a visitor and passes the waking hinge to
 * TrackInWorld; the joint itself is built later, in the physics sync.
 */
#include "platform/physics/hinge_joint2d.hpp"

#include "platform/physics/physics_world_access.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard {

void JointMotor2D::VisitFields(FieldVisitor& visitor) {
  visitor.field("motorSpeed", motorSpeed);
  visitor.field("maxMotorTorque", maxMotorTorque);
}

void HingeJoint2D::VisitFields(FieldVisitor& visitor) {
  visitor.field("anchor", anchor);
  visitor.field("connectedBody", connectedBody);
  visitor.field("useMotor", useMotor);
  visitor.field("motor", motor);
}

void HingeJoint2D::Awake() { TrackInWorld(*this); }

}  // namespace orchard
