#pragma once
// Registers the physics components under their type names: "Rigidbody2D", "BoxCollider2D",
// "CircleCollider2D", "PolygonCollider2D", "HingeJoint2D" and "PhysicsSettings". The components need a
// PhysicsWorld in the runtime's services to do anything; without one they stay inert.

namespace orchard {

class ComponentRegistry;

void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace orchard
