#pragma once
// A scene object: name, tag, physics layer, own active flag, transform and components in declaration
// order. Objects live in the Scene's pool; keep ObjectRef handles, not raw pointers, across frames.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/transform.hpp"

namespace orchard {

class Scene;

// Aligned to a cache line, so that the fields an every-frame pass reads (see below) share one.
class alignas(64) GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Plain attributes; write them freely. Physics reads `layer` at each step.
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }
  ObjectRef ref() const { return ObjectRef(this); }

  // The own flag, as last set.
  bool activeSelf() const { return activeSelf_; }
  // Own flag set on this object and every ancestor (templates sit under an inactive holder: never).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Sets the own flag. A change that makes objects (in)active in the hierarchy runs their
  // Awake/OnEnable (parents before children, components in declaration order) or OnDisable at once,
  // and ends their routines; setting the current value does nothing. Each change of the own flag is
  // traced as "active" with the object's path.
  void SetActive(bool active);

  // Destroy() was called on this object or an ancestor, and the end of that frame has not come yet.
  bool markedForDestroy() const { return doomed_; }
  // Names from the root down, separated by '/': "Canvas/GameOver".
  std::string path() const;
  // Grows with every object and component created; a later creation has a larger number.
  uint64_t creationOrder() const { return creationOrder_; }
  // Survives scene loads (set on the root through Scene::DontDestroyOnLoad).
  bool survivesSceneChange() const { return survivesSceneChange_; }

  // First component of type T (or a subclass) in declaration order, components marked for
  // destruction skipped; nullptr if none.
  template <class T>
  T* GetComponent() const {
    for (Component* component : components_)
      if (!component->markedForDestroy())
        if (T* typed = dynamic_cast<T*>(component)) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (Component* component : components_)
      if (!component->markedForDestroy())
        if (T* typed = dynamic_cast<T*>(component)) found.push_back(typed);
    return found;
  }
  // This object first, then descendants depth-first in child order; objects inactive in the hierarchy
  // are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children())
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive);
    return found;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* at = &transform_; at; at = at->parent())
      if (T* found = at->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

  // Adds a component of a registered type T. Its Awake and OnEnable run inside the call when the
  // object is active in the hierarchy; its Start runs before its first Update, on the next frame.
  // Throws std::logic_error when T was not registered.
  template <class T>
  T* AddComponent();
  // Adds a component by registered type name (scene loading, tools). Throws std::invalid_argument
  // for an unknown name.
  Component* AddComponent(std::string_view typeName);

  // Every component in declaration order, also those marked for destruction.
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class Scene;
  friend class ObjectRef;
  friend class ObjectBuilder;
  template <class T>
  void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* own : GetComponents<T>()) found.push_back(own);
    for (Transform* child : transform_.children())
      child->gameObject().collectInChildren(found, includeInactive);
  }

  // The every-frame pass reads the flags and the transform's pose: they come first, side by side.
  Scene& scene_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool doomed_ = false;
  bool survivesSceneChange_ = false;
  Transform transform_{*this, scene_};
  std::vector<Component*> components_;
  SlotPool<GameObject>::Id id_;
  uint64_t creationOrder_ = 0;

 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
};

inline Transform& Component::transform() const { return owner_->transform(); }
inline bool Component::markedForDestroy() const { return is(kDoomed) || owner_->markedForDestroy(); }
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy() && !markedForDestroy();
}

}  // namespace orchard
