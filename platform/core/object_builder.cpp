/*
 * Passes each building step on to the scene, which does the creating, linking and freeing; the
 * builder keeps no state but the scene reference.
 */
#include "platform/core/object_builder.hpp"

#include "platform/core/scene.hpp"

namespace orchard {

GameObject& ObjectBuilder::NewObject(std::string name, Transform* parent, bool activeSelf) {
  return scene_.newObject(std::move(name), parent, activeSelf);
}

void ObjectBuilder::SetActiveSelf(GameObject& object, bool active) { object.activeSelf_ = active; }

Component& ObjectBuilder::NewComponent(GameObject& object, const ComponentType& type, bool enabled) {
  return scene_.newComponent(object, type, enabled);
}

void ObjectBuilder::MoveUnder(Transform& child, Transform* parent) { scene_.relink(child, parent); }

void ObjectBuilder::Activate(GameObject& object) { scene_.refreshActivation(object); }

// Marked first, then destroyed directly, without waiting for the flush at the end of a frame.
void ObjectBuilder::Discard(GameObject& object) {
  scene_.markDoomed(object);
  scene_.destroyNow(object);
}

// A scene without a holder, or whose holder still has children, is left as it is.
void ObjectBuilder::DiscardEmptyTemplateHolder() {
  if (GameObject* holder = scene_.templateHolder_.get(); holder && holder->transform().childCount() == 0)
    Discard(*holder);
}

}  // namespace orchard
