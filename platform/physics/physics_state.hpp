#pragma once
// Internal: the Box2D side of the physics world. The components hold their wishes in plain fields; at
// each step Sync() brings the Box2D bodies, fixtures and joints in line with them, and after the step
// WriteBack() puts the bodies' poses into the transforms. Box2D objects are touched only here, never
// while Box2D is stepping.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/physics/box2d_conversions.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/layer_matrix.hpp"
#include "platform/physics/rigidbody2d.hpp"
#include "platform/physics/shape_geometry.hpp"

namespace orchard {

class Runtime;
class HingeJoint2D;

struct BodyRecord {
  ComponentRefBase component;
  b2Body* body = nullptr;
  uint64_t seenStamp = 0;  // the transform's write stamp as last matched by the body
  Pose2D lastPose;         // the pose the body had when synced (to skip writing back an unmoved body)
  float appliedMass = 0;
  bool massDirty = true;
  bool moved = false;  // set from its transform in this step's sync
  // The component as this step's Sync found it; only Box2D runs until the step's write-back, so it
  // stays valid that long, and saves looking the handle up again.
  Rigidbody2D* synced = nullptr;
};

struct ColliderRecord {
  ComponentRefBase component;
  ObjectRef object;
  uint64_t order = 0;  // tracking order: the earlier collider's object gets a contact first
  BodyRecord* host = nullptr;
  b2Body* ownBody = nullptr;  // the static body of a collider with no Rigidbody2D
  b2Fixture* fixture = nullptr;
  uint64_t fixtureSerial = 0;  // a new number for every fixture built
  uint64_t seenStamp = 0;
  // What the fixture was built from; a difference rebuilds it.
  ColliderShape builtShape;
  Vec2 builtScale;
  Vec2 builtOffset;  // the collider's position in its host's frame
  float builtAngle = 0;
  bool shapeInvalid = false;  // the inputs above could not make a shape (reported once)
  int layer = 0;
  bool moved = false;  // built or moved in this step's sync (for the static overlap pass)
  // The component as this step's Sync found it (valid until the step's write-back, as BodyRecord::synced).
  Collider2D* synced = nullptr;
};

struct HingeRecord {
  ComponentRefBase component;
  // The world's record of the Rigidbody2D on the hinge's own object, as last looked up. A record
  // lives until the Sync that finds its component gone, and that Sync counts a body gone: while no body
  // comes or goes the record stands for the same body.
  BodyRecord* ownRecord = nullptr;
  b2RevoluteJoint* joint = nullptr;
  b2Body* jointOwn = nullptr;
  b2Body* jointConnected = nullptr;
  bool reportedNoBody = false;
  // The motor as last put into the joint (none yet for a new joint).
  struct Motor {
    bool enabled = false;
    float speed = 0;      // radians a second
    float maxTorque = 0;
    friend bool operator==(const Motor&, const Motor&) = default;
  };
  std::optional<Motor> appliedMotor;
  HingeJoint2D* synced = nullptr;  // as BodyRecord::synced
};

// A trigger contact waiting for the end of the step.
struct BegunContact {
  ComponentRefBase firstCollider;
  ObjectRef firstObject;
  ComponentRefBase secondCollider;
  ObjectRef secondObject;
};

class PhysicsState final : b2ContactListener, b2ContactFilter, b2DestructionListener {
 public:
  static constexpr int velocityIterations = 8;
  static constexpr int positionIterations = 3;

  PhysicsState(Runtime& runtime, const LayerCollisionMatrix& layers);
  ~PhysicsState() override;

  b2World& world() { return world_; }

  void Track(Rigidbody2D& body);
  void Track(Collider2D& collider);
  void Track(HingeJoint2D& hinge);

  // Before a step: bodies, then colliders, then masses and queued forces, then hinges.
  void Sync();
  // Right after Box2D's step: brings the contacts up to date for the new poses (see contact_update.cpp).
  void UpdateContacts();
  // After a step: poses into transforms, velocities into components, then the static overlap pass.
  void WriteBack();
  void FindStaticOverlaps();
  // Hands the contacts begun in this step to the runtime, clearing the queue first.
  void DispatchContacts();
  // Every fixture is filtered again (the layer matrix changed).
  void RefilterAll();

 private:
  // Box2D callbacks: only record or forget.
  void BeginContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  // Each kind's pass over its records lies beside its sync, so that the common path of one record is
  // inlined into the loop. The passes return whether a record's component was found gone.
  template <class T, class Record, class SyncOne>
  static bool syncEach(std::vector<std::unique_ptr<Record>>& records, const SlotPool<Component>& pool, SyncOne sync) {
    bool gone = false;
    for (auto& record : records) {
      record->synced = static_cast<T*>(record->component.getFrom(pool));
      if (record->synced)
        sync(*record, *record->synced);
      else
        gone = true;
    }
    return gone;
  }
  bool syncBodies(const SlotPool<Component>& pool);
  void syncBody(BodyRecord& record, Rigidbody2D& body);
  void applyMassesAndForces();
  void applyMassAndForces(BodyRecord& record, Rigidbody2D& body);
  void destroyBody(BodyRecord& record);
  bool syncColliders(const SlotPool<Component>& pool);
  void syncCollider(ColliderRecord& record, Collider2D& collider);
  // The rest of syncCollider, when more than the collider's own fields may have changed: finds the host,
  // the place on it and the scale, and builds, reshapes or refilters the fixture to match.
  void placeCollider(ColliderRecord& record, Collider2D& collider, bool stampChanged);
  void buildFixture(ColliderRecord& record, Collider2D& collider, b2Body& on, const BodyShape& shape);
  // Puts `shape` into the fixture when Box2D allows it (same kind, same vertex count); false otherwise.
  static bool reshape(b2Fixture& fixture, const BodyShape& shape);
  void destroyFixture(ColliderRecord& record);
  // The fixture is gone (destroyed by us or with its body): drop what refers to it.
  void forgetFixture(ColliderRecord& record);
  void removeCollider(ColliderRecord& record);
  BodyRecord* findHost(const Collider2D& collider) const;
  // The Box2D body of `body`, or nullptr when it is absent or not in the world.
  static b2Body* inWorld(const Rigidbody2D* body);
  bool syncHinges(const SlotPool<Component>& pool);
  void syncHinge(HingeRecord& record, HingeJoint2D& hinge, const SlotPool<Component>& pool);
  // The rare parts of syncHinge: the search for the hinge's own body (reporting its absence once), and
  // a changed motor put into the joint.
  void findOwnBody(HingeRecord& record, const HingeJoint2D& hinge, bool active);
  void applyMotor(HingeRecord& record, const HingeRecord::Motor& motor);
  void buildJoint(HingeRecord& record, const HingeJoint2D& hinge, b2Body& own, b2Body& connected);
  void destroyJoint(HingeRecord& record);
  void Record(ColliderRecord& a, ColliderRecord& b);
  bool triggerContactMayBegin() const;
  // Runs the contact update that UpdateContacts let wait; called before anything in the world changes.
  void settleContacts();
  bool shouldTouch(const ColliderRecord& a, const ColliderRecord& b) const;

  Runtime& runtime_;
  const LayerCollisionMatrix& layers_;
  b2World world_;
  b2Body* ground_ = nullptr;  // what hinges without a connected body are pinned to
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<HingeRecord>> hinges_;
  uint64_t nextColliderOrder_ = 1;
  uint64_t nextFixtureSerial_ = 1;
  bool bodiesChanged_ = true;  // a body came or went: colliders and hinges look for their body again
  bool contactUpdateWaits_ = false;  // the end-of-step contact update was put off (contact_update.cpp)
  ColliderShape scratchShape_;
  struct MovedBody {
    int depth;
    BodyRecord* record;
    Rigidbody2D* body;
    Pose2D pose;
  };
  std::vector<MovedBody> moved_;  // WriteBack's list, kept to reuse its storage
  std::vector<BegunContact> begun_;
  // Pairs of fixtures (by serial) that Box2D does not pair (neither body dynamic) and that overlap.
  std::set<std::pair<uint64_t, uint64_t>> staticTouching_;
};

}  // namespace orchard
