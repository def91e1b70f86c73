#pragma once
// A 2D rigid body on its object. The body exists in the physics world while the component is enabled on
// an object active in the hierarchy; it is created at the first fixed step after that and removed at the
// first step after deactivation, disabling or destruction. Colliders on this object and on descendants
// without a body of their own are its shapes.
//
// Every field and request below takes effect at the next fixed step (PhysicsWorld): body type,
// simulated flag, mass, gravity scale and drags are read at each step; forces and torques wait for it.
// After each step the body's pose is written to the transform (dynamic and kinematic bodies), and a
// transform written by anyone else moves the body before the next step, keeping its velocity.
// Clones copy the reflected fields (type, simulated, mass, gravity scale, drags), not velocities.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace orchard {

struct BodyRecord;

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

enum class ForceMode2D : int32_t {
  Force = 0,    // continuous: applied during the next fixed step only (velocity change = force / mass × step)
  Impulse = 1,  // applied at once at the next step (velocity change = impulse / mass)
};

class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  // A body that is not simulated neither moves nor touches anything, but still follows its transform.
  bool simulated = true;
  float mass = 1;  // the rotational inertia follows the colliders' shapes; ≤ 0 counts as 1 (Box2D's rule)
  float gravityScale = 1;
  float drag = 0;  // linear damping, per second
  float angularDrag = 0.05f;

  void VisitFields(FieldVisitor& visitor) override;
  void Awake() override;

  // Velocity in units per second as of the last step, or as last written.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 velocity);
  // Angular velocity in degrees per second (counter-clockwise positive).
  float angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(float degreesPerSecond);

  // Adds a force (or an impulse) at the centre of mass for the next step. Only dynamic simulated bodies
  // respond; requests made while the body is anything else when the step comes are dropped.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // Torque in Box2D units (counter-clockwise positive); Force mode for the next step only.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

 private:
  friend class PhysicsState;
  void dropForces() {
    pendingForce_ = pendingImpulse_ = {};
    pendingTorque_ = pendingAngularImpulse_ = 0;
    forcesPending_ = false;
  }

  BodyRecord* record_ = nullptr;  // the world's record of this body, set by the world
  Vec2 velocity_;
  float angularVelocity_ = 0;
  bool velocityWritten_ = false;
  bool angularVelocityWritten_ = false;
  bool forcesPending_ = false;  // something was added since the last step (the sums may still be zero)
  Vec2 pendingForce_;
  Vec2 pendingImpulse_;
  float pendingTorque_ = 0;
  float pendingAngularImpulse_ = 0;
};

}  // namespace orchard
