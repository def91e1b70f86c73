#pragma once
// Internal: how a physics component reaches the world when it is awoken.

#include "platform/core/runtime.hpp"
#include "platform/physics/physics_world.hpp"

namespace orchard {

// Tracks `component` in the runtime's PhysicsWorld; without one the component stays inert.
template <class T>
void TrackInWorld(T& component) {
  if (PhysicsWorld* world = component.runtime().services().template get<PhysicsWorld>()) world->Track(component);
}

}  // namespace orchard
