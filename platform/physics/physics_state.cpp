#include "platform/physics/physics_state.hpp"

#include <algorithm>

#include "platform/core/runtime.hpp"
#include "platform/physics/hinge_joint2d.hpp"

namespace orchard {
namespace {

// Drops the records whose component is gone, after `release` has let go of their Box2D objects.
template <class Record, class Release>
void Prune(std::vector<std::unique_ptr<Record>>& records, Release release) {
  std::erase_if(records, [&](std::unique_ptr<Record>& record) {
    if (record->component) return false;
    release(*record);
    return true;
  });
}

}  // namespace

PhysicsState::PhysicsState(Runtime& runtime, const LayerCollisionMatrix& layers)
    : runtime_(runtime), layers_(layers), world_(b2Vec2(0, -9.81f)) {
  world_.SetContactListener(this);
  world_.SetContactFilter(this);
  world_.SetDestructionListener(this);
  // Sleeping bodies are skipped by contact updates: a collider moved onto a resting body would miss it.
  world_.SetAllowSleeping(false);
  b2BodyDef ground;
  ground_ = world_.CreateBody(&ground);
}

PhysicsState::~PhysicsState() {
  // The components outlive the world in some tests and tools: leave them no pointer into it.
  for (auto& record : bodies_)
    if (auto* body = static_cast<Rigidbody2D*>(record->component.get())) body->record_ = nullptr;
  world_.SetDestructionListener(nullptr);
}

void PhysicsState::Track(Rigidbody2D& body) {
  if (body.record_) return;
  auto record = std::make_unique<BodyRecord>();
  record->component = body.ref();
  body.record_ = record.get();
  bodies_.push_back(std::move(record));
}

void PhysicsState::Track(Collider2D& collider) {
  auto record = std::make_unique<ColliderRecord>();
  record->component = collider.ref();
  record->object = collider.gameObject().ref();
  record->order = nextColliderOrder_++;
  colliders_.push_back(std::move(record));
}

void PhysicsState::Track(HingeJoint2D& hinge) {
  auto record = std::make_unique<HingeRecord>();
  record->component = hinge.ref();
  hinges_.push_back(std::move(record));
}

void PhysicsState::Sync() {
  // Each handle is looked up once a step, in the scene's pool found once; the records are pruned only
  // in a step that found one gone.
  const SlotPool<Component>& pool = runtime_.scene().componentPool();
  if (syncBodies(pool)) Prune(bodies_, [this](BodyRecord& record) { destroyBody(record); });
  if (syncColliders(pool)) Prune(colliders_, [this](ColliderRecord& record) { removeCollider(record); });
  // After the fixtures: Box2D recomputes a body's mass whenever its fixtures change.
  applyMassesAndForces();
  if (syncHinges(pool)) Prune(hinges_, [this](HingeRecord& record) { destroyJoint(record); });
  bodiesChanged_ = false;
}

void PhysicsState::RefilterAll() {
  settleContacts();
  for (auto& record : colliders_)
    if (record->fixture) record->fixture->Refilter();
}

void PhysicsState::Record(ColliderRecord& a, ColliderRecord& b) {
  ColliderRecord& first = a.order < b.order ? a : b;
  ColliderRecord& second = a.order < b.order ? b : a;
  begun_.push_back({first.component, first.object, second.component, second.object});
}

bool PhysicsState::shouldTouch(const ColliderRecord& a, const ColliderRecord& b) const {
  return layers_.Collides(a.layer, b.layer);
}

void PhysicsState::BeginContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;  // solid contacts collide but report nothing
  Record(*reinterpret_cast<ColliderRecord*>(a->GetUserData().pointer),
         *reinterpret_cast<ColliderRecord*>(b->GetUserData().pointer));
}

bool PhysicsState::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return shouldTouch(*reinterpret_cast<const ColliderRecord*>(a->GetUserData().pointer),
                     *reinterpret_cast<const ColliderRecord*>(b->GetUserData().pointer));
}

void PhysicsState::SayGoodbye(b2Joint* joint) {
  reinterpret_cast<HingeRecord*>(joint->GetUserData().pointer)->joint = nullptr;
}

void PhysicsState::SayGoodbye(b2Fixture* fixture) {
  forgetFixture(*reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer));
}

void PhysicsState::DispatchContacts() {
  std::vector<BegunContact> contacts;
  contacts.swap(begun_);
  for (const BegunContact& contact : contacts) {
    // Look each object up again: the first handler may have destroyed or deactivated the other.
    if (GameObject* first = contact.firstObject.get())
      runtime_.DispatchTriggerEnter(*first, {contact.secondObject, contact.secondCollider});
    if (GameObject* second = contact.secondObject.get())
      runtime_.DispatchTriggerEnter(*second, {contact.firstObject, contact.firstCollider});
  }
}

}  // namespace orchard
