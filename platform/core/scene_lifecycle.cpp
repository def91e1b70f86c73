// The lifecycle half of the scene: activation, starts and updates, destruction at the end of the frame.

#include <algorithm>
#include <unordered_set>

#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"

namespace orchard {
namespace {

// Destruction callbacks may destroy more; past this many rounds in one frame the rest waits a frame.
constexpr int kMaxDestroyRounds = 64;

}  // namespace


void Scene::refreshActivation(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  bool shouldBeActive = object.activeSelf_ && (!parent || parent->owner_.activeInHierarchy_);
  if (shouldBeActive == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = shouldBeActive;
  std::vector<Component*> components = object.components_;
  for (Component* component : components) {
    // A callback may have flipped the object back; its own refresh has then done the rest.
    if (object.activeInHierarchy_ != shouldBeActive) break;
    if (shouldBeActive)
      activateComponent(*component);
    else
      deactivateComponent(*component);
  }
  std::vector<Transform*> children = object.transform_.children_;
  for (Transform* child : children)
    if (child->parent_ == &object.transform_) refreshActivation(child->owner_);
}

void Scene::activateComponent(Component& component) {
  if (component.markedForDestroy()) return;
  if (!component.awoken_) {
    component.awoken_ = true;
    runtime_.RunGuarded(component, "Awake", [&] { component.Awake(); });
  }
  if (component.enabled_ && !component.is(Component::kEnableNotified) && component.owner_->activeInHierarchy_ &&
      !component.markedForDestroy()) {
    component.mark(Component::kEnableNotified, true);
    runtime_.RunGuarded(component, "OnEnable", [&] { component.OnEnable(); });
  }
}

void Scene::deactivateComponent(Component& component) {
  runtime_.routines().StopAll(component);
  notifyDisabled(component);
}

void Scene::notifyDisabled(Component& component) {
  if (!component.is(Component::kEnableNotified)) return;
  component.mark(Component::kEnableNotified, false);
  runtime_.RunGuarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void Scene::runDestroyCallbacks(Component& component) {
  notifyDisabled(component);
  if (component.awoken_) runtime_.RunGuarded(component, "OnDestroy", [&] { component.OnDestroy(); });
}

void Scene::componentEnabledChanged(Component& component) {
  if (!component.owner_->activeInHierarchy_ || !component.awoken_) return;
  if (component.enabled_)
    activateComponent(component);
  else
    notifyDisabled(component);
}

void Scene::runStartsAndUpdates() {
  const int frame = runtime_.time().frameCount();
  auto running = [](const Component* c) { return c->is(Component::kEnableNotified) && !c->markedForDestroy(); };
  // No copy of the whole list: during a pass it only grows (freeing waits for the end of the frame), so
  // its first `existing` entries are the components that were there when the pass began.
  const size_t existing = updatersByCreation_.size();
  // Only the components still waiting for Start are walked for it, not the whole scene.
  const std::vector<Component*> waiting = unstarted_;
  for (Component* component : waiting)
    if (component->createdFrame_ < frame && running(component)) {
      component->mark(Component::kStarted, true);
      runtime_.RunGuarded(*component, "Start", [&] { component->Start(); });
    }
  std::erase_if(unstarted_, [](const Component* c) { return c->is(Component::kStarted); });
  auto update = [&](Component* component) {
    constexpr uint8_t kUpdating = Component::kUpdates | Component::kStarted | Component::kEnableNotified;
    if ((component->flags_ & (kUpdating | Component::kDoomed)) == kUpdating && !component->owner_->markedForDestroy())
      runtime_.RunGuarded(*component, "Update", [&] { component->Update(); });
  };
  // Components and objects lie scattered over the heap: asking for a component two strides ahead and
  // for the object of the one a stride ahead hides most of the wait for memory in a large scene. A
  // smaller one (under half a megabyte of components and objects) stays in the caches from frame to
  // frame, and the asking would only cost instructions.
  constexpr size_t kAhead = 8;
  constexpr size_t kPrefetchFrom = 2048;
  const size_t prefetched = existing >= kPrefetchFrom ? existing - 2 * kAhead : 0;
  for (size_t i = 0; i < prefetched; ++i) {
    __builtin_prefetch(updatersByCreation_[i + 2 * kAhead]);
    __builtin_prefetch(&updatersByCreation_[i + kAhead]->gameObject());
    update(updatersByCreation_[i]);
  }
  for (size_t i = prefetched; i < existing; ++i) update(updatersByCreation_[i]);
}

void Scene::forEachActiveEnabled(const std::function<void(Component&)>& fn) {
  const std::vector<Component*> snapshot = componentsByCreation_;
  for (Component* component : snapshot)
    if (component->is(Component::kEnableNotified) && !component->markedForDestroy()) fn(*component);
}

// --- end of frame ---

void Scene::fireDueDelayedDestroys(Ticks now) {
  std::vector<DelayedDestroy> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
    bool gone = !entry.object && !entry.component;
    if (!gone && entry.due <= now) due.push_back(entry);
    return gone || entry.due <= now;
  });
  for (const DelayedDestroy& entry : due) {
    if (entry.object)
      Destroy(entry.object);
    else
      Destroy(entry.component);
  }
}

void Scene::emitSpawns() {
  std::vector<ObjectRef> spawns = std::exchange(pendingSpawns_, {});
  Trace& trace = runtime_.trace();
  if (!trace.enabled()) return;
  for (const ObjectRef& ref : spawns)
    if (GameObject* object = ref.get()) {
      Vec3 p = object->transform_.position();
      trace.Emit("spawn", {{"path", object->path()}, {"position", {p.x, p.y, p.z}}});
    }
}

void Scene::flushDestroyed() {
  for (int round = 0; !doomedObjects_.empty() || !doomedComponents_.empty(); ++round) {
    if (round == kMaxDestroyRounds) {
      runtime_.log().Error("destruction callbacks kept destroying for " + std::to_string(round) +
                           " rounds; the rest is destroyed next frame");
      return;
    }
    std::vector<ComponentRefBase> components = std::exchange(doomedComponents_, {});
    std::vector<ObjectRef> objects = std::exchange(doomedObjects_, {});
    for (const ComponentRefBase& ref : components)
      if (Component* component = ref.get(); component && !component->owner_->doomed_) destroyNow(*component);
    for (const ObjectRef& ref : objects)
      if (GameObject* object = ref.get()) retireSubtree(*object);
    compactCreationLists();
  }
}

void Scene::collectSubtree(GameObject& object, std::vector<GameObject*>& postorder) {
  for (Transform* child : object.transform_.children_) collectSubtree(child->owner_, postorder);
  postorder.push_back(&object);
}

void Scene::destroyNow(GameObject& root) {
  retireSubtree(root);
  compactCreationLists();
}

void Scene::retireSubtree(GameObject& root) {
  std::vector<GameObject*> nodes;
  collectSubtree(root, nodes);
  Trace& trace = runtime_.trace();
  if (trace.enabled() && &root != templateHolder_.get()) trace.Emit("destroy", {{"path", root.path()}});

  for (GameObject* node : nodes) {
    std::vector<Component*> components = node->components_;
    for (Component* component : components) runDestroyCallbacks(*component);
  }

  // Objects a callback attached into the dying subtree were not part of it: they go next round, with callbacks.
  std::unordered_set<const GameObject*> dying(nodes.begin(), nodes.end());
  for (GameObject* node : nodes) {
    std::vector<Transform*> children = node->transform_.children_;
    for (Transform* child : children)
      if (!dying.count(&child->owner_)) {
        setParent(*child, nullptr, true);
        markDoomed(child->owner_);
        doomedObjects_.push_back(child->owner_.ref());
      }
  }

  // Only the root may leave a living parent; the other nodes' parents die with them. A scene root stays
  // listed, like every entry of the creation lists, until compactCreationLists drops them all in one pass.
  if (root.transform_.parent_) unlink(root.transform_);
  for (GameObject* node : nodes) {
    for (Component* component : node->components_) {
      runtime_.routines().StopAll(*component);
      components_.retire(component->id_);
    }
    objects_.retire(node->id_);
  }
}

void Scene::compactCreationLists() {
  if (objects_.retiredCount() == 0 && components_.retiredCount() == 0) return;
  auto goneObject = [this](const GameObject* object) { return objects_.get(object->id_) != object; };
  auto goneComponent = [this](const Component* component) { return components_.get(component->id_) != component; };
  std::erase_if(roots_, [&](const Transform* root) { return goneObject(&root->owner_); });
  std::erase_if(objectsByCreation_, goneObject);
  std::erase_if(componentsByCreation_, goneComponent);
  std::erase_if(updatersByCreation_, goneComponent);
  std::erase_if(unstarted_, goneComponent);
  index_.RemoveIf(goneComponent);
  components_.releaseRetired();
  objects_.releaseRetired();
}

void Scene::destroyNow(Component& component) {
  runDestroyCallbacks(component);
  runtime_.routines().StopAll(component);
  std::vector<Component*>& own = component.owner_->components_;
  own.erase(std::find(own.begin(), own.end(), &component));
  EraseByCreationOrder(componentsByCreation_, component);
  if (component.is(Component::kUpdates)) EraseByCreationOrder(updatersByCreation_, component);
  if (!component.is(Component::kStarted)) EraseByCreationOrder(unstarted_, component);
  index_.Remove(component);
  components_.free(component.id_);
}

void Scene::destroyForSceneChange() {
  std::vector<Transform*> roots = roots_;
  for (Transform* root : roots)
    if (!root->owner_.survivesSceneChange_) Destroy(root->owner_.ref());
  flushDestroyed();
}

void Scene::destroyEverything() {
  // Repeated: destruction callbacks may create objects.
  for (int round = 0; !roots_.empty() && round < kMaxDestroyRounds; ++round) {
    std::vector<Transform*> roots = roots_;
    for (Transform* root : roots) Destroy(root->owner_.ref());
    flushDestroyed();
  }
}

}  // namespace orchard
