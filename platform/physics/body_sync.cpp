// Bodies: created, changed and removed to match their Rigidbody2D; poses written back after a step.
#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/physics_state.hpp"

namespace orchard {
namespace {

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

int Depth(const Transform& transform) {
  int depth = 0;
  for (const Transform* at = transform.parent(); at; at = at->parent()) ++depth;
  return depth;
}

// A body with no fixture has no shape to take its inertia from: treat it as a disc of radius 0.5.
constexpr float shapelessInertiaPerMass = 0.125f;

}  // namespace

bool PhysicsState::syncBodies(const SlotPool<Component>& pool) {
  return syncEach<Rigidbody2D>(bodies_, pool, [this](auto& record, Rigidbody2D& component) { syncBody(record, component); });
}

void PhysicsState::syncBody(BodyRecord& record, Rigidbody2D& body) {
  record.moved = false;
  if (!body.isActiveAndEnabled()) {
    if (record.body) destroyBody(record);
    body.dropForces();
    return;
  }
  const Transform& transform = body.transform();
  uint64_t stamp = transform.writeStamp();
  if (!record.body) {
    settleContacts();
    Pose2D pose = PoseOf(transform);
    b2BodyDef def;
    def.type = ToB2(body.bodyType);
    def.position = pose.position;
    def.angle = pose.angle;
    def.enabled = body.simulated;
    def.linearVelocity = ToB2(body.velocity_);
    def.angularVelocity = RadiansFromDegrees(body.angularVelocity_);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    record.body = world_.CreateBody(&def);
    record.massDirty = true;
    record.moved = true;
    bodiesChanged_ = true;
  } else if (stamp != record.seenStamp) {
    settleContacts();
    Pose2D pose = PoseOf(transform);
    record.body->SetTransform(pose.position, pose.angle);  // keeps the velocity
    record.moved = true;
  }
  record.seenStamp = stamp;
  b2Body& b2 = *record.body;
  if (b2.GetType() != ToB2(body.bodyType)) {
    settleContacts();
    b2.SetType(ToB2(body.bodyType));
    record.massDirty = true;
  }
  if (b2.IsEnabled() != body.simulated) {
    settleContacts();
    b2.SetEnabled(body.simulated);
  }
  b2.SetGravityScale(body.gravityScale);
  b2.SetLinearDamping(body.drag);
  b2.SetAngularDamping(body.angularDrag);
  if (body.velocityWritten_) b2.SetLinearVelocity(ToB2(body.velocity_));
  if (body.angularVelocityWritten_) b2.SetAngularVelocity(RadiansFromDegrees(body.angularVelocity_));
  body.velocityWritten_ = body.angularVelocityWritten_ = false;
}

void PhysicsState::applyMassesAndForces() {
  for (auto& record : bodies_)
    if (record->body) applyMassAndForces(*record, *record->synced);
}

void PhysicsState::applyMassAndForces(BodyRecord& record, Rigidbody2D& body) {
  b2Body& b2 = *record.body;
  if (b2.GetType() == b2_dynamicBody) {
    float mass = body.mass > 0 ? body.mass : 1;  // Box2D's own rule for a massless dynamic body
    if (record.massDirty || mass != record.appliedMass) {
      settleContacts();
      // Keep the inertia the shapes give, scaled to the body's stated mass.
      b2.ResetMassData();
      b2MassData data;
      b2.GetMassData(&data);
      if (data.mass > 0) {
        data.I *= mass / data.mass;
      } else {
        data.center.SetZero();
        data.I = shapelessInertiaPerMass * mass;
      }
      data.mass = mass;
      b2.SetMassData(&data);
      record.appliedMass = mass;
      record.massDirty = false;
    }
    // Nothing asked for, nothing applied: bodies never sleep, so there is none to wake either.
    if (body.forcesPending_ && b2.IsEnabled()) {
      if (body.pendingForce_ != Vec2{}) b2.ApplyForceToCenter(ToB2(body.pendingForce_), true);
      if (body.pendingImpulse_ != Vec2{}) b2.ApplyLinearImpulseToCenter(ToB2(body.pendingImpulse_), true);
      if (body.pendingTorque_ != 0) b2.ApplyTorque(body.pendingTorque_, true);
      if (body.pendingAngularImpulse_ != 0) b2.ApplyAngularImpulse(body.pendingAngularImpulse_, true);
    }
  }
  if (body.forcesPending_) body.dropForces();
  record.lastPose = PoseOf(b2);
}

void PhysicsState::destroyBody(BodyRecord& record) {
  // A body taken out of the world by deactivation has no Box2D body left to destroy.
  if (record.body) {
    settleContacts();
    world_.DestroyBody(record.body);  // its fixtures and joints say goodbye
  }
  record.body = nullptr;
  bodiesChanged_ = true;
  if (auto* body = static_cast<Rigidbody2D*>(record.component.get())) {
    body->velocity_ = {};
    body->angularVelocity_ = 0;
  }
}

void PhysicsState::WriteBack() {
  std::vector<MovedBody>& moving = moved_;
  moving.clear();
  int deepest = 0;
  for (auto& record : bodies_) {
    if (!record->body) continue;
    Rigidbody2D& body = *record->synced;
    body.velocity_ = FromB2(record->body->GetLinearVelocity());
    body.angularVelocity_ = DegreesFromRadians(record->body->GetAngularVelocity());
    if (record->body->GetType() != b2_staticBody) {
      moving.push_back({Depth(body.transform()), record.get(), &body, PoseOf(*record->body)});
      deepest = std::max(deepest, moving.back().depth);
    }
  }
  // Parents first: a child's world pose is converted to local space under its parent's new pose. A body
  // that did not move is written too when a parent's write has just carried its transform away. Bodies
  // nest only a few levels deep: one pass a level, in tracking order, costs less than sorting.
  bool wrote = false;
  for (int depth = 0; depth <= deepest; ++depth)
    for (const MovedBody& each : moving) {
      if (each.depth != depth) continue;
      Transform& transform = each.body->transform();
      if (each.pose == each.record->lastPose && transform.writeStamp() == each.record->seenStamp) continue;
      transform.SetPlanarPose({each.pose.position.x, each.pose.position.y}, DegreesFromRadians(each.pose.angle));
      each.record->seenStamp = transform.writeStamp();  // our own write: the body stands where it says
      wrote = true;
    }
  // Shapes on bodies keep their place on them; only colliders with a static body of their own follow
  // their transforms, and none of those sits under a body written here.
  if (wrote)
    for (auto& record : colliders_)
      if (record->host) record->seenStamp = record->synced->transform().writeStamp();
}

}  // namespace orchard
