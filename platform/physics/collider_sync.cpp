// Colliders: each becomes a fixture on its host body, or on a static body of its own that follows its
// transform; rebuilt when its shape, scale or place on the host changes.
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/runtime.hpp"
#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/physics_state.hpp"
#include "platform/physics/shape_geometry.hpp"

namespace orchard {
namespace {

// World poses computed through the tree differ in the last bits from step to step: a shape is rebuilt
// (and its contacts begin anew) only for a real change of its place on the host.
constexpr float placeTolerance = 1e-4f;

bool Near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= placeTolerance && std::fabs(a.y - b.y) <= placeTolerance; }

}  // namespace

BodyRecord* PhysicsState::findHost(const Collider2D& collider) const {
  for (const Transform* at = &collider.transform(); at; at = at->parent())
    if (Rigidbody2D* body = at->gameObject().GetComponent<Rigidbody2D>())
      if (body->record_ && body->record_->body) return body->record_;
  return nullptr;
}

bool PhysicsState::syncColliders(const SlotPool<Component>& pool) {
  return syncEach<Collider2D>(colliders_, pool, [this](auto& record, Collider2D& component) { syncCollider(record, component); });
}

void PhysicsState::syncCollider(ColliderRecord& record, Collider2D& collider) {
  record.moved = false;
  if (!collider.isActiveAndEnabled()) {
    removeCollider(record);
    record.host = nullptr;
    record.seenStamp = 0;  // look everything up again when it comes back
    return;
  }
  const Transform& transform = collider.transform();
  uint64_t stamp = transform.writeStamp();
  bool stampChanged = stamp != record.seenStamp;
  record.seenStamp = stamp;
  // Nothing written between the host and this transform and no body come or gone: the host, the place
  // on it and the scale are the ones the fixture was built with, and only the collider's own fields
  // can have changed. The common case of a step, so the place on the host is not worked out again.
  if (!stampChanged && !bodiesChanged_ && record.host && record.fixture) {
    collider.DescribeShape(scratchShape_);
    if (scratchShape_ == record.builtShape && collider.gameObject().layer == record.layer &&
        record.fixture->IsSensor() == collider.isTrigger) {
      record.moved = record.host->body->GetType() != b2_dynamicBody && record.host->moved;
      return;
    }
  }
  placeCollider(record, collider, stampChanged);
}

void PhysicsState::placeCollider(ColliderRecord& record, Collider2D& collider, bool stampChanged) {
  const Transform& transform = collider.transform();
  if (stampChanged || bodiesChanged_) record.host = findHost(collider);

  Vec2 place;
  float angle = 0;
  b2Body* on = nullptr;
  if (record.host) {
    if (record.ownBody) removeCollider(record);
    on = record.host->body;
    const Transform& hostTransform = record.host->component.get()->transform();
    if (&hostTransform != &transform) {
      Pose2D hostPose = PoseOf(hostTransform);
      Pose2D pose = PoseOf(transform);
      place = FromB2(b2MulT(b2Rot(hostPose.angle), pose.position - hostPose.position));
      angle = pose.angle - hostPose.angle;
    }
    record.moved = on->GetType() != b2_dynamicBody && record.host->moved;
  } else {
    Pose2D pose = PoseOf(transform);
    if (!record.ownBody) {
      settleContacts();
      b2BodyDef def;
      def.position = pose.position;
      def.angle = pose.angle;
      record.ownBody = world_.CreateBody(&def);
      record.moved = true;
    } else if (stampChanged) {
      settleContacts();
      record.ownBody->SetTransform(pose.position, pose.angle);
      record.moved = true;
    }
    on = record.ownBody;
  }

  collider.DescribeShape(scratchShape_);
  // A built fixture has the scale it was built with until a write to the transform or an ancestor,
  // which changes the stamp.
  Vec2 scale = record.builtScale;
  if (stampChanged || !record.fixture) {
    Vec3 lossy = transform.lossyScale();
    scale = {lossy.x, lossy.y};
  }
  bool sameInputs = scratchShape_ == record.builtShape && scale == record.builtScale &&
                    Near(place, record.builtOffset) && std::fabs(angle - record.builtAngle) <= placeTolerance;
  bool built = record.fixture && record.fixture->GetBody() == on;
  int layer = collider.gameObject().layer;
  if (layer != record.layer) {
    settleContacts();
    record.layer = layer;                            // ShouldCollide reads it
    if (record.fixture) record.fixture->Refilter();  // existing contacts are filtered again at the step
  }
  if (!(sameInputs && (built || record.shapeInvalid))) {
    settleContacts();
    record.builtShape = scratchShape_;
    record.builtScale = scale;
    record.builtOffset = place;
    record.builtAngle = angle;
    BodyShape shape;
    std::string problem = MakeBodyShape(scratchShape_, scale, place, angle, shape);
    record.shapeInvalid = !problem.empty();
    if (record.shapeInvalid) {
      destroyFixture(record);
      runtime_.ReportError(collider, "shape", problem + "; the collider takes no part until it changes");
    } else if (built && reshape(*record.fixture, shape)) {
      // Reshaped in place, so overlaps that go on (a pulsing trigger, a body inside it) do not begin again.
      if (auto* host = reinterpret_cast<BodyRecord*>(on->GetUserData().pointer)) host->massDirty = true;
      on->SetTransform(on->GetPosition(), on->GetAngle());  // refreshes the shapes' bounds in the broad phase
    } else {
      destroyFixture(record);
      buildFixture(record, collider, *on, shape);
    }
    record.moved = true;
  }
  if (record.fixture && record.fixture->IsSensor() != collider.isTrigger) {
    settleContacts();
    record.fixture->SetSensor(collider.isTrigger);
  }
}

bool PhysicsState::reshape(b2Fixture& fixture, const BodyShape& shape) {
  b2Shape* current = fixture.GetShape();
  if (shape.isCircle) {
    if (current->GetType() != b2Shape::e_circle) return false;
    *static_cast<b2CircleShape*>(current) = shape.circle;
    return true;
  }
  // Box2D's contacts cache per-vertex data: a polygon may change in place only with the same count.
  auto* polygon = static_cast<b2PolygonShape*>(current);
  if (current->GetType() != b2Shape::e_polygon || polygon->m_count != shape.polygon.m_count) return false;
  *polygon = shape.polygon;
  return true;
}

void PhysicsState::buildFixture(ColliderRecord& record, Collider2D& collider, b2Body& on, const BodyShape& shape) {
  b2FixtureDef def;
  def.shape = &shape.shape();
  def.density = 1;  // the body's mass is set from Rigidbody2D.mass afterwards
  def.isSensor = collider.isTrigger;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
  record.fixtureSerial = nextFixtureSerial_++;
  record.fixture = on.CreateFixture(&def);
  if (auto* host = reinterpret_cast<BodyRecord*>(on.GetUserData().pointer)) host->massDirty = true;
}

void PhysicsState::destroyFixture(ColliderRecord& record) {
  if (!record.fixture) return;
  settleContacts();
  b2Body* on = record.fixture->GetBody();
  if (auto* host = reinterpret_cast<BodyRecord*>(on->GetUserData().pointer)) host->massDirty = true;
  on->DestroyFixture(record.fixture);
  forgetFixture(record);
}

void PhysicsState::forgetFixture(ColliderRecord& record) {
  std::erase_if(staticTouching_, [serial = record.fixtureSerial](const std::pair<uint64_t, uint64_t>& pair) {
    return pair.first == serial || pair.second == serial;
  });
  record.fixture = nullptr;
}

void PhysicsState::removeCollider(ColliderRecord& record) {
  destroyFixture(record);
  if (record.ownBody) {
    settleContacts();
    world_.DestroyBody(record.ownBody);
  }
  record.ownBody = nullptr;
}

}  // namespace orchard
