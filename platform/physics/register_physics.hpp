#pragma once
// Registration of this module's components.

namespace orchard {

class Runtime;

// "Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "HingeJoint2D" and
// "PhysicsSettings", in the runtime's registry. The components need a PhysicsWorld in the runtime's
// services to do anything; without one they stay inert.
void registerPhysics(Runtime& runtime);

}  // namespace orchard
