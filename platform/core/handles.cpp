/*
 * Creates handles from live objects and components by copying their pool's serial and their slot
 * id, and raises the error for absent ones. These bodies need the complete types, which the header
 * only declares.
 */
#include "platform/core/handles.hpp"

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/type_name.hpp"

namespace orchard {

// Null leaves the serial at 0, which is the empty handle.
ObjectRef::ObjectRef(const GameObject* object) {
  if (!object) return;
  poolSerial_ = object->scene().objectPool().serial();
  id_ = object->id_;
}

GameObject* ObjectRef::operator->() const {
  GameObject* object = get();
  if (!object) throw MissingReferenceError("the object referred to is gone (destroyed or never set)");
  return object;
}

ComponentRefBase::ComponentRefBase(const Component* component) {
  if (!component) return;
  poolSerial_ = component->gameObject().scene().componentPool().serial();
  id_ = component->id_;
}

// Compares the dynamic type, so a subclass gives false and the caller falls back to dynamic_cast.
bool ComponentRefBase::isExactly(const Component& component, const std::type_info& type) {
  return typeid(component) == type;
}

void ComponentRefBase::throwMissing(const std::type_info& type) {
  throw MissingReferenceError("the " + TypeName(type) + " referred to is gone (destroyed or never set)");
}

}  // namespace orchard
