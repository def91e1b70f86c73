#pragma once
// The scene: the pool of objects and components, the tree of roots, creation, cloning, destruction
// and lookups. Owned by the Runtime (runtime.scene()); components reach the common operations through
// their own forwarding members.
//
// Deferred work: destruction (Destroy with or without delay) and scene loads wait for the end of the
// frame (Runtime::EndFrame). Everything else takes effect at once: creation, cloning, activation,
// enabling, adding components, detach and reparent. The runtime's passes iterate snapshots, so edits
// made inside a callback never disturb the pass that runs it; objects and components created during a
// pass are first seen by the next one.
//
// Lookups. Scene-wide lookups (FindObjectOfType, FindObjectsOfType, Find by name, by tag) consider
// only objects active in the hierarchy and not marked for destruction (templates never match) and
// return the most recently created match first; "created" counts clones and run-time creations, so of
// the flying knife and its clone the clone is returned. Lookups by path below an object
// (Transform::Find) include inactive objects.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_index.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/slot_pool.hpp"
#include "platform/core/time.hpp"

namespace orchard {

class ComponentType;
class Runtime;

class Scene {
 public:
  explicit Scene(Runtime& runtime);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& runtime() const { return runtime_; }

  // A new empty active object named `name`, a root (or the last child of `parent`).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);

  // Clones `original` with its whole subtree (see below) as a new root at the given world position and
  // rotation (Euler degrees); the root keeps the original's local scale. Throws MissingReferenceError
  // when `original` is absent.
  GameObject* Instantiate(ObjectRef original, Vec3 position, Vec3 eulerAngles);
  // Clones `original` as the last child of `parent` (nullptr: a root), keeping the original's local
  // position, rotation and scale.
  GameObject* Instantiate(ObjectRef original, Transform* parent);
  // Clones `original` as a new root at the original's world position and rotation.
  GameObject* Instantiate(ObjectRef original);
  // Clones the object of `component` and returns the clone's counterpart of it.
  template <class T>
    requires std::is_base_of_v<Component, T>
  T* Instantiate(T* component, Vec3 position, Vec3 eulerAngles) {
    return static_cast<T*>(counterpart(*component, Instantiate(ObjectRef(&component->gameObject()), position, eulerAngles)));
  }
  // What a clone is:
  //  - the same tree: names (the root's too, no suffix), tags, layers, own active flags, local
  //    transforms (but the root's, see above), components in declaration order with their enabled flags;
  //  - every component's reflected fields copied as they are now, except fields flagged NoCopy, which
  //    keep their defaults; references (ObjectRef, ComponentRef) that point into the original subtree
  //    are remapped to the clone's counterparts, references outside keep pointing where they did;
  //  - not copied: pending timed invocations, delayed destroys, routines, anything not reflected;
  //  - components marked for destruction are left out;
  //  - Awake and OnEnable run inside Instantiate for the parts active in the hierarchy (parents first),
  //    after all fields are copied and remapped; Start runs on the next frame.
  //  - traced as "spawn" with the clone's path and world position, at the end of the frame (so a
  //    rename right after the clone shows).

  // Marks the object and its whole subtree for destruction at the end of this frame (delay 0), or
  // schedules that for the first frame end whose time is at least now + delay. From the mark on, the
  // subtree gets no callbacks but OnDisable/OnDestroy at the end of the frame, its pending invocations,
  // delayed destroys and routines are dropped, and lookups skip it; it still counts among its parent's
  // children (GetChild, childCount) until then. A delayed destroy follows its object (also after a
  // detach). Destroying an absent or already-doomed object does nothing.
  void Destroy(ObjectRef object, float delay = 0);
  // The same for one component; the object lives on.
  void Destroy(Component* component, float delay = 0);
  void Destroy(ComponentRefBase component, float delay = 0) { Destroy(component.get(), delay); }

  // Adds a component of `type` to `object`; Awake and OnEnable run inside when the object is active in
  // the hierarchy, Start on the next frame (GameObject::AddComponent uses it).
  Component& AddComponent(GameObject& object, const ComponentType& type);

  // Marks the root of `object` to survive scene loads.
  void DontDestroyOnLoad(ObjectRef object);

  template <class T>
  T* FindObjectOfType() const {
    return dynamic_cast<T*>(findLatest(FilterFor<T>()));
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (Component* component : findAll(FilterFor<T>())) found.push_back(dynamic_cast<T*>(component));
    return found;
  }
  // An active object named `name`; with a '/' in it, the path from a root ("Canvas/GameOver").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  // Calls fn for every component of type T not yet freed (inactive and doomed included), oldest
  // first. Other modules walk their components with it (renderers, colliders).
  template <class T>
  void ForEachComponent(const std::function<void(T&)>& fn) const {
    for (Component* c : snapshotByCreation())
      if (T* typed = dynamic_cast<T*>(c)) fn(*typed);
  }

  const std::vector<Transform*>& roots() {
    compactCreationLists();
    return roots_;
  }
  size_t objectCount() const { return objectsByCreation_.size() - objects_.retiredCount(); }

  // The inactive root that holds loaded templates; created on first use.
  GameObject& templateHolder();

  SlotPool<GameObject>& objectPool() { return objects_; }
  SlotPool<Component>& componentPool() { return components_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class Runtime;
  friend class ObjectBuilder;

  // Creation pieces shared by run-time creation and the ObjectBuilder (scene loading, cloning).
  GameObject& newObject(std::string name, Transform* parent, bool activeSelf);
  Component& newComponent(GameObject& object, const ComponentType& type, bool enabled);
  // Runs Awake/OnEnable for what became active in the subtree of `object`, or OnDisable (and routine
  // ending) for what stopped being active; recomputes activeInHierarchy.
  void refreshActivation(GameObject& object);
  void componentEnabledChanged(Component& component);
  void setParent(Transform& child, Transform* parent, bool worldPositionStays);
  // Tree links only: no pose change, no activation callbacks.
  void unlink(Transform& child);
  void relink(Transform& child, Transform* parent);

  void activateComponent(Component& component);
  void deactivateComponent(Component& component);
  void notifyDisabled(Component& component);
  void runDestroyCallbacks(Component& component);
  GameObject& finishClone(GameObject& clone);
  void markDoomed(GameObject& object);
  void forgetPendingWork(Component& component);
  Component* counterpart(const Component& original, GameObject* clone) const;
  Component* findLatest(const ComponentFilter& filter) const;
  std::vector<Component*> findAll(const ComponentFilter& filter) const;
  GameObject* findLatestObject(const std::function<bool(const GameObject&)>& matches) const;
  std::vector<Component*> snapshotByCreation() const;

  // The update phase (Runtime::RunUpdates): Start for the eligible, then Update.
  void runStartsAndUpdates();
  // Calls fn on every enabled component of an active object, guarded (application pause).
  void forEachActiveEnabled(const std::function<void(Component&)>& fn);

  // End-of-frame work (Runtime::EndFrame).
  void fireDueDelayedDestroys(Ticks now);
  void flushDestroyed();
  void destroyNow(GameObject& object);
  void retireSubtree(GameObject& root);
  void destroyNow(Component& component);
  void collectSubtree(GameObject& object, std::vector<GameObject*>& postorder);
  // Drops retired objects and components from the scene's lists in one pass, then destroys them.
  void compactCreationLists();
  void emitSpawns();
  void destroyForSceneChange();
  void destroyEverything();

  Runtime& runtime_;
  SlotPool<GameObject> objects_;
  SlotPool<Component> components_;
  std::vector<Transform*> roots_;
  std::vector<GameObject*> objectsByCreation_;
  std::vector<Component*> componentsByCreation_;
  // By creation, the components whose type may have an Update of its own: the update pass walks only
  // these, not the many components (colliders, bodies) that never update.
  std::vector<Component*> updatersByCreation_;
  std::vector<Component*> unstarted_;  // by creation, the components whose Start has not run
  ComponentIndex index_;
  uint64_t nextCreationOrder_ = 1;
  uint64_t nextWriteStamp_ = 1;
  ObjectRef templateHolder_;

  struct DelayedDestroy {
    ObjectRef object;
    ComponentRefBase component;
    Ticks due = 0;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<ObjectRef> doomedObjects_;
  std::vector<ComponentRefBase> doomedComponents_;
  std::vector<ObjectRef> pendingSpawns_;
};

inline Runtime& Component::runtime() const { return owner_->scene().runtime(); }

}  // namespace orchard
