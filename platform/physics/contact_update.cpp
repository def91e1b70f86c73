// The contact update that ends a step: Box2D's zero-length step, which brings every contact up to date
// for the poses the step has just made, so that a trigger contact begins after the step that made the
// overlap. Box2D runs the same update again at the start of the next step, for the poses the sync has
// left by then; when the sync changes nothing that a contact depends on, that second update finds
// exactly what the first one would have found and the first changes nothing the second one reads. So
// the update is run at the end of the step only when a trigger contact may begin in it; otherwise it
// waits, and runs before the first change the next sync makes to the world (or never, when the sync
// makes none), which leaves every contact, callback and later step as it would have been.
#include <cmath>

#include "platform/physics/physics_state.hpp"

namespace orchard {
namespace {

// Far beyond the rounding of the overlap test, which counts shapes closer than 10 float epsilons as touching.
float Margin(b2Vec2 a, b2Vec2 b) { return b2_linearSlop + 1e-5f * (b2Abs(a.x) + b2Abs(a.y) + b2Abs(b.x) + b2Abs(b.y)); }

// False only when the two shapes of the contact surely do not overlap where their bodies stand now.
bool MayOverlap(const b2Contact& contact) {
  const b2Fixture& a = *contact.GetFixtureA();
  const b2Fixture& b = *contact.GetFixtureB();
  const b2Transform& at = a.GetBody()->GetTransform();
  const b2Transform& bt = b.GetBody()->GetTransform();
  const b2Shape& shapeA = *a.GetShape();
  const b2Shape& shapeB = *b.GetShape();
  if (shapeA.GetType() == b2Shape::e_circle && shapeB.GetType() == b2Shape::e_circle) {
    b2Vec2 centreA = b2Mul(at, static_cast<const b2CircleShape&>(shapeA).m_p);
    b2Vec2 centreB = b2Mul(bt, static_cast<const b2CircleShape&>(shapeB).m_p);
    float reach = shapeA.m_radius + shapeB.m_radius + Margin(centreA, centreB);
    return b2DistanceSquared(centreA, centreB) <= reach * reach;
  }
  b2AABB boxA;
  b2AABB boxB;
  shapeA.ComputeAABB(&boxA, at, contact.GetChildIndexA());
  shapeB.ComputeAABB(&boxB, bt, contact.GetChildIndexB());
  b2Vec2 margin;
  margin.x = margin.y = Margin(boxA.GetCenter(), boxB.GetCenter());
  boxA.lowerBound -= margin;
  boxA.upperBound += margin;
  return b2TestOverlap(boxA, boxB);
}

}  // namespace

bool PhysicsState::triggerContactMayBegin() const {
  for (const b2Contact* contact = world_.GetContactList(); contact; contact = contact->GetNext()) {
    if (contact->IsTouching()) continue;  // begun already: it can only end
    if (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor()) continue;
    if (MayOverlap(*contact)) return true;
  }
  return false;
}

void PhysicsState::UpdateContacts() {
  if (triggerContactMayBegin())
    world_.Step(0, velocityIterations, positionIterations);
  else
    contactUpdateWaits_ = true;
}

void PhysicsState::settleContacts() {
  if (!contactUpdateWaits_) return;
  contactUpdateWaits_ = false;
  world_.Step(0, velocityIterations, positionIterations);
}

}  // namespace orchard
