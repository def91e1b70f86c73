#pragma once
// A 2D hinge joint: pins this object's Rigidbody2D (required on the same object) at `anchor` to
// `connectedBody`, or to the world point under the anchor when there is no connected body (or it is not
// in the world). Optionally a motor turns the body about the hinge.
//
// Read at each fixed step: `connectedBody`, `useMotor` and `motor`. The motor can be read, changed and
// written back every frame (`JointMotor2D mot = hinge->motor; mot.motorSpeed = 90; hinge->motor = mot;`).
// Setting `connectedBody` at run time rebuilds the joint at the anchor's current world position, with the
// current relative angle, so neither body jumps. The joint exists while the component is enabled on an
// object active in the hierarchy and both bodies are in the world.

#include "platform/core/component.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"

namespace orchard {

class Rigidbody2D;

struct JointMotor2D {
  float motorSpeed = 0;          // degrees per second; positive turns the body counter-clockwise
  float maxMotorTorque = 10000;  // the most torque the motor may apply

  void VisitFields(FieldVisitor& visitor);
  friend bool operator==(const JointMotor2D&, const JointMotor2D&) = default;
};

class HingeJoint2D : public Component {
 public:
  Vec2 anchor;  // in the object's local space (scaled with it)
  ComponentRef<Rigidbody2D> connectedBody;
  bool useMotor = false;
  JointMotor2D motor;

  void VisitFields(FieldVisitor& visitor) override;
  void Awake() override;
};

}  // namespace orchard
