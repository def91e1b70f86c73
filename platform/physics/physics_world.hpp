#pragma once
// The 2D physics world (Box2D) as a runtime service: runtime.services().get<PhysicsWorld>().
// The app loop calls RunFixedSteps() once a frame, after input and before the timed work.
//
// Fixed step: 0.02 s (50 Hz), decoupled from the frame rate by an accumulator counted in the clock's
// exact ticks, so 60 frames of 1/60 s run exactly 50 steps. Clamp: one frame runs at most
// `maxStepsPerFrame` steps (0.2 s of physics); game time beyond that is dropped, so a slow frame cannot
// make the next one slower.
//
// One step:
//  1. sync: bodies, colliders and hinges are created, changed or removed to match their components and
//     transforms (see Rigidbody2D, Collider2D, HingeJoint2D); queued forces are applied;
//  2. Box2D advances by 0.02 s; contacts are brought up to date for the new poses (so a contact is
//     reported after the first step at whose end the shapes overlap);
//  3. poses of dynamic and kinematic bodies are written to their transforms (parents before children,
//     converted to local space under the parent; an unmoved body too when its parent's write carried
//     its transform away);
//  4. trigger contacts begun in this step are dispatched: for each contact, in the order they began,
//     first to the object of the collider that was created first, then to the other, each through
//     Runtime::DispatchTriggerEnter. Both objects get the contact even when the first handler disables
//     the other's collider, destroys that collider or changes the other's layer (those take effect at
//     the next step). A destroyed or deactivated object gets nothing (core's rule).
// Box2D only records contacts during its step; handlers run after it, when the world may be changed.
//
// Contacts are reported for dynamic bodies against anything, and also for pairs Box2D itself skips:
// kinematic bodies and colliders without a body (static ones moved by their transform) against static
// ones, when at least one of the pair is a trigger. A collider that comes into the world overlapping a
// trigger (its object activated there, say) starts a contact at the next step.
// Bodies never sleep, so a collider moved onto a resting body still meets it.
// Solid dynamic bodies get continuous collision against static shapes (Box2D's default); triggers get
// none, so keep a trigger's speed × 0.02 s well below the thickness of what it must touch, and every
// body below 100 units a second (Box2D moves a body at most 2 units a step).

#include <cstdint>
#include <memory>

#include "platform/core/math.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/layer_matrix.hpp"

namespace orchard {

class Runtime;
class Rigidbody2D;
class Collider2D;
class HingeJoint2D;
class PhysicsState;

class PhysicsWorld {
 public:
  static constexpr double fixedStepSeconds = 0.02;
  static constexpr int maxStepsPerFrame = 10;

  // Registers itself as the runtime's PhysicsWorld service (and removes itself when destroyed). Game
  // time already passed when it is created is not simulated.
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Runs the fixed steps due by the runtime's current game time (0 to maxStepsPerFrame); returns how many ran.
  int RunFixedSteps();
  // Runs one fixed step now (tools and tests).
  void Step();
  // Steps run since the world was created.
  int64_t stepCount() const { return stepCount_; }

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  const LayerCollisionMatrix& layerCollisions() const { return layers_; }
  // Replaces the matrix; contacts that exist already are filtered again at the next step.
  void SetLayerCollisions(const LayerCollisionMatrix& layers);

  // Called by the components when they are awoken; the world drops them when they are freed.
  void Track(Rigidbody2D& body);
  void Track(Collider2D& collider);
  void Track(HingeJoint2D& hinge);

 private:
  Runtime& runtime_;
  LayerCollisionMatrix layers_;
  std::unique_ptr<PhysicsState> state_;
  Ticks simulatedUntil_ = 0;
  int64_t stepCount_ = 0;
};

}  // namespace orchard
