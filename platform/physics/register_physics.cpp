/*
 * Ties each physics component type to a string name in the runtime's registry; the names are
 * literals, not derived from the types, so renaming a class leaves its registered name as it was.
 */
#include "platform/physics/register_physics.hpp"

#include "platform/core/runtime.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/hinge_joint2d.hpp"
#include "platform/physics/physics_settings.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard {

void registerPhysics(Runtime& runtime) {
  ComponentRegistry& registry = runtime.registry();
  registry.add<Rigidbody2D>("Rigidbody2D");
  registry.add<BoxCollider2D>("BoxCollider2D");
  registry.add<CircleCollider2D>("CircleCollider2D");
  registry.add<PolygonCollider2D>("PolygonCollider2D");
  registry.add<HingeJoint2D>("HingeJoint2D");
  registry.add<PhysicsSettings>("PhysicsSettings");
}

}  // namespace orchard
