#pragma once
// Builds the copy of an object's subtree in two passes: first the tree with its components (defaults),
// then every component's reflected fields copied from the original, with references into the
// original subtree remapped through the old→new maps. Builds through an ObjectBuilder and runs no
// callbacks: the caller activates the copy. Internal to core (Scene::Instantiate and template instances
// in scene files).

#include <unordered_map>
#include <utility>
#include <vector>

namespace orchard {

class Component;
class GameObject;
class ObjectBuilder;
class Transform;

class Cloner {
 public:
  explicit Cloner(ObjectBuilder& builder) : builder_(builder) {}

  // The copy of `original` as the last child of `parent` (nullptr: the last root), with the
  // original's local transform.
  GameObject& Clone(GameObject& original, Transform* parent);

 private:
  GameObject& copyTree(GameObject& original, Transform* parent);

  ObjectBuilder& builder_;
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
  std::vector<std::pair<Component*, Component*>> componentPairs_;  // original, copy; in creation order
};

}  // namespace orchard
