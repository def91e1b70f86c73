/*
 * Takes gravity and the ignored layer pairs from its fields and, on waking, hands them to the
 * PhysicsWorld service, if there is one.
 */
#include "platform/physics/physics_settings.hpp"

#include <stdexcept>
#include <string>

#include "platform/core/runtime.hpp"
#include "platform/physics/physics_world.hpp"

namespace orchard {

void LayerPair::VisitFields(FieldVisitor& visitor) {
  visitor.field("layerA", layerA);
  visitor.field("layerB", layerB);
}

void PhysicsSettings::VisitFields(FieldVisitor& visitor) {
  visitor.field("gravity", gravity);
  visitor.field("ignoreLayerCollision", ignoreLayerCollision);
}

void PhysicsSettings::Awake() {
  PhysicsWorld* world = runtime().services().get<PhysicsWorld>();
  if (!world) return;
  // Filled apart from the world, starting with every pair colliding: a bad pair throws before
  // gravity or layers are set.
  LayerCollisionMatrix layers;
  for (size_t i = 0; i < ignoreLayerCollision.size(); ++i) {
    try {
      layers.SetCollides(ignoreLayerCollision[i].layerA, ignoreLayerCollision[i].layerB, false);
    } catch (const std::out_of_range& error) {
      // Adds the entry's index, as in "ignoreLayerCollision[1]: layer 40 is outside 0..31".
      throw std::invalid_argument("ignoreLayerCollision[" + std::to_string(i) + "]: " + error.what());
    }
  }
  world->SetGravity(gravity);
  world->SetLayerCollisions(layers);
}

}  // namespace orchard
