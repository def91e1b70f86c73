#pragma once
// Builds objects and components into a scene without running any callback, for the two places that
// make whole subtrees at once: the scene-file loader and the cloner. What it builds is inert until the
// caller activates it (Awake and OnEnable then run, parents first) or discards it.
// Internal to core.

#include <string>

namespace orchard {

class Component;
class ComponentType;
class GameObject;
class Scene;
class Transform;

class ObjectBuilder {
 public:
  explicit ObjectBuilder(Scene& scene) : scene_(scene) {}

  Scene& scene() const { return scene_; }

  // A new object as the last child of `parent` (nullptr: the last root).
  GameObject& NewObject(std::string name, Transform* parent, bool activeSelf);
  // The object's own active flag, before it is activated.
  void SetActiveSelf(GameObject& object, bool active);
  // A new component, last on `object`, with its fields at their defaults.
  Component& NewComponent(GameObject& object, const ComponentType& type, bool enabled);
  // Moves a built subtree under `parent` (nullptr: the last root); tree links only.
  void MoveUnder(Transform& child, Transform* parent);

  // Runs Awake and OnEnable for what is active in the hierarchy in the subtree of `object`.
  void Activate(GameObject& object);
  // Frees an object that was built and never activated, with its subtree, at once: no callback ran for
  // it, so none runs now, and nothing else marked for destruction goes with it.
  void Discard(GameObject& object);
  // Discards the scene's template holder when it holds nothing (made for a file that then failed).
  void DiscardEmptyTemplateHolder();

 private:
  Scene& scene_;
};

}  // namespace orchard
