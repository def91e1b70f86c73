/*
 * Compares registered type names in the order the object lists its components, so an earlier match
 * hides a later one.
 */
#include "game/bridges/named_components.hpp"

#include "platform/core/component_registry.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

Component* ComponentNamed(const GameObject& object, std::string_view typeName) {
  for (Component* component : object.components())
    if (!component->markedForDestroy() && component->type().name() == typeName) return component;
  return nullptr;
}

}  // namespace orchard
