/*
 * Turns elapsed game time into fixed physics steps and hands the work of each step to
 * PhysicsState, which holds the Box2D world. RunFixedSteps calls Step until less than one step of
 * time is left, and Step takes the state through its phases in order. Gravity, tracking and layer
 * changes are passed on to the same state.
 */
#include "platform/physics/physics_world.hpp"

#include "platform/core/runtime.hpp"
#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/physics_state.hpp"

namespace orchard {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      state_(std::make_unique<PhysicsState>(runtime, layers_)),
      simulatedUntil_(runtime.time().now()) {
  runtime_.services().add<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
  // Leaves the entry alone when a different world is registered by now.
  if (runtime_.services().get<PhysicsWorld>() == this) runtime_.services().remove<PhysicsWorld>();
}

int PhysicsWorld::RunFixedSteps() {
  const Ticks step = Time::TicksFromSeconds(fixedStepSeconds);
  const Ticks now = runtime_.time().now();
  // The clamp: time beyond the last maxStepsPerFrame steps is dropped, not owed to later frames.
  if (now - simulatedUntil_ > maxStepsPerFrame * step) simulatedUntil_ = now - maxStepsPerFrame * step;
  int steps = 0;
  // The remainder stays due: with 0.05 s outstanding two steps run and 0.01 s waits for a later
  // frame.
  while (now - simulatedUntil_ >= step) {
    Step();
    simulatedUntil_ += step;
    ++steps;
  }
  return steps;
}

void PhysicsWorld::Step() {
  state_->Sync();
  b2World& world = state_->world();
  world.Step(static_cast<float>(fixedStepSeconds), PhysicsState::velocityIterations, PhysicsState::positionIterations);
  // So that a contact begins after the step that made the overlap, not one step later.
  state_->UpdateContacts();
  state_->WriteBack();
  state_->FindStaticOverlaps();
  ++stepCount_;
  // Comes last so that handlers see the written poses and a stepCount() that includes this step.
  state_->DispatchContacts();
}

Vec2 PhysicsWorld::gravity() const { return FromB2(state_->world().GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) { state_->world().SetGravity(ToB2(gravity)); }

void PhysicsWorld::SetLayerCollisions(const LayerCollisionMatrix& layers) {
  // RefilterAll takes no matrix, so the new one is stored first.
  layers_ = layers;
  state_->RefilterAll();
}

void PhysicsWorld::Track(Rigidbody2D& body) { state_->Track(body); }
void PhysicsWorld::Track(Collider2D& collider) { state_->Track(collider); }
void PhysicsWorld::Track(HingeJoint2D& hinge) { state_->Track(hinge); }

}  // namespace orchard
