/*
 * Holds the parts of a scene object that need the full scene and runtime: switching the own active
 * flag, building the path and adding a component by name. Activation callbacks and component
 * creation are left to the scene.
 */
#include "platform/core/game_object.hpp"

#include <stdexcept>

#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"

namespace orchard {

GameObject::GameObject(Scene& scene, std::string objectName) : scene_(scene), name(std::move(objectName)) {}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Stored before the scene refreshes activation, and traced before it too, so the "active" entry
  // precedes whatever the callbacks trace.
  activeSelf_ = active;
  Trace& trace = scene_.runtime().trace();
  if (trace.enabled()) trace.Emit("active", {{"path", path()}, {"active", active}});
  scene_.refreshActivation(*this);
}

std::string GameObject::path() const {
  std::string result = name;
  // Prepends each ancestor while climbing: "GameOver" under "Canvas" becomes "Canvas/GameOver".
  for (const Transform* at = transform_.parent(); at; at = at->parent()) result = at->gameObject().name + "/" + result;
  return result;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const ComponentType* type = scene_.runtime().registry().find(typeName);
  if (!type) throw std::invalid_argument("unknown component type \"" + std::string(typeName) + "\"");
  return &scene_.AddComponent(*this, *type);
}

}  // namespace orchard
