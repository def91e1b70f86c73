/*
 * Creates, clones, reparents, marks for destruction and looks up the objects and components of a
 * scene. The two pools own them; roots, child lists, creation lists and the type index hold plain
 * pointers beside them. newObject and newComponent only register, and the methods around them then
 * run activation, so callbacks see finished links. Destroy marks and queues here and leaves the
 * removal for later, while the lookups skip what is marked or inactive.
 */
#include "platform/core/scene.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/core/clone.hpp"
#include "platform/core/object_builder.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

Scene::Scene(Runtime& runtime) : runtime_(runtime) {}
Scene::~Scene() = default;

// Runs no callbacks; callers that want them call refreshActivation afterwards. The reference stays
// valid when the unique_ptr moves into the pool, because only the pointer moves and not the
// object.
GameObject& Scene::newObject(std::string name, Transform* parent, bool activeSelf) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  object.id_ = objects_.add(std::move(owned));
  // Objects and components draw from one counter, so no two share a number: an object numbered 5
  // whose two components are added next has components 6 and 7.
  object.creationOrder_ = nextCreationOrder_++;
  object.activeSelf_ = activeSelf;
  object.transform_.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&object.transform_);
  object.transform_.touched();
  objectsByCreation_.push_back(&object);
  return object;
}

// The owner's list, the creation lists and the index must all receive the component, since the
// passes and lookups each read a different one. Activation is again left to the caller.
Component& Scene::newComponent(GameObject& object, const ComponentType& type, bool enabled) {
  std::unique_ptr<Component> owned = type.Create();
  Component& component = *owned;
  component.id_ = components_.add(std::move(owned));
  component.owner_ = &object;
  component.type_ = &type;
  component.enabled_ = enabled;
  component.mark(Component::kUpdates, type.updates());
  component.creationOrder_ = nextCreationOrder_++;
  component.createdFrame_ = runtime_.time().frameCount();
  object.components_.push_back(&component);
  componentsByCreation_.push_back(&component);
  if (component.is(Component::kUpdates)) updatersByCreation_.push_back(&component);
  unstarted_.push_back(&component);
  index_.Add(component);
  return component;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  GameObject& object = newObject(std::move(name), parent, true);
  refreshActivation(object);
  return &object;
}

Component& Scene::AddComponent(GameObject& object, const ComponentType& type) {
  Component& component = newComponent(object, type, true);
  // On an inactive object only the registration happens; the callbacks wait until
  // refreshActivation finds the object active.
  if (object.activeInHierarchy_) activateComponent(component);
  return component;
}

GameObject* Scene::Instantiate(ObjectRef original, Vec3 position, Vec3 eulerAngles) {
  GameObject& source = *original;
  ObjectBuilder builder(*this);
  GameObject& clone = Cloner(builder).Clone(source, nullptr);
  // The clone has no parent here, so its local pose is its world pose. The fields are written
  // directly, and finishClone reports the change through touched().
  clone.transform_.localPosition_ = position;
  clone.transform_.localEuler_ = eulerAngles;
  return &finishClone(clone);
}

GameObject* Scene::Instantiate(ObjectRef original, Transform* parent) {
  GameObject& source = *original;
  ObjectBuilder builder(*this);
  return &finishClone(Cloner(builder).Clone(source, parent));
}

GameObject* Scene::Instantiate(ObjectRef original) {
  GameObject& source = *original;
  return Instantiate(original, source.transform_.position(), source.transform_.eulerAngles());
}

// Shared last step of cloning. The spawn is queued before activation, so a clone made inside this
// one's Awake lands later in the list than its maker.
GameObject& Scene::finishClone(GameObject& clone) {
  clone.transform_.touched();
  pendingSpawns_.push_back(clone.ref());
  refreshActivation(clone);
  return clone;
}

// Finds the matching component by position. Cloning leaves out doomed components, so they are not
// counted: with A, doomed B and C on the original, C has index 1, which is C's place in the
// clone's list.
Component* Scene::counterpart(const Component& original, GameObject* clone) const {
  size_t index = 0;
  for (Component* component : original.owner_->components_) {
    if (component == &original) break;
    if (!component->markedForDestroy()) ++index;
  }
  return index < clone->components_.size() ? clone->components_[index] : nullptr;
}

void Scene::Destroy(ObjectRef object, float delay) {
  GameObject* target = object.get();
  // An absent or already doomed target ends here, so one object is not queued twice by repeated
  // calls.
  if (!target || target->doomed_) return;
  // A zero or negative delay falls through to immediate marking. A delayed target stays unmarked,
  // so lookups still return it until it falls due.
  if (delay > 0) {
    delayedDestroys_.push_back({object, {}, runtime_.time().now() + Time::TicksFromDelay(delay)});
    return;
  }
  markDoomed(*target);
  doomedObjects_.push_back(object);
}

void Scene::Destroy(Component* component, float delay) {
  if (!component || component->markedForDestroy()) return;
  if (delay > 0) {
    delayedDestroys_.push_back({{}, ComponentRefBase(component), runtime_.time().now() + Time::TicksFromDelay(delay)});
    return;
  }
  component->mark(Component::kDoomed, true);
  forgetPendingWork(*component);
  doomedComponents_.push_back(ComponentRefBase(component));
}

// Dooms the subtree at once, children included, but the caller queues just the top object.
void Scene::markDoomed(GameObject& object) {
  object.doomed_ = true;
  for (Component* component : object.components_) forgetPendingWork(*component);
  for (Transform* child : object.transform_.children_) markDoomed(child->gameObject());
}

void Scene::forgetPendingWork(Component& component) {
  runtime_.invocations().Cancel(component);
  runtime_.routines().StopAll(component);
}

void Scene::DontDestroyOnLoad(ObjectRef object) {
  if (GameObject* target = object.get()) target->transform_.root().owner_.survivesSceneChange_ = true;
}

void Scene::setParent(Transform& child, Transform* parent, bool worldPositionStays) {
  // Refuses a link that would make the tree a loop, which the recursive walks could never leave.
  if (parent && parent->IsChildOf(child))
    throw std::logic_error("cannot make \"" + child.owner_.path() + "\" a child of \"" + parent->owner_.path() +
                           "\": that is itself or one of its descendants");
  if (child.parent_ == parent) {
    child.SetAsLastSibling();
    return;
  }
  // The world pose is read before relink, because afterwards the same getters would work through
  // the new parent.
  Vec3 position = child.position();
  Vec3 worldEuler = child.eulerAngles();
  Vec3 scale = child.lossyScale();
  relink(child, parent);
  if (worldPositionStays) {
    // Turns the old world scale into a local one: world scale 2 under a parent of scale 4 becomes
    // 0.5. A new root divides by 1.
    child.localScale_ = Vec3::Divide(scale, parent ? parent->lossyScale() : Vec3{1, 1, 1});
    child.SetPosition(position);
    child.SetEulerAngles(worldEuler);
  }
  child.touched();
  refreshActivation(child.owner_);
}

// The child must be in the list its parent_ points to, as the search result is erased without a
// check for end. Erasing keeps the order of the other siblings.
void Scene::unlink(Transform& child) {
  std::vector<Transform*>& siblings = child.parent_ ? child.parent_->children_ : roots_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), &child));
  child.parent_ = nullptr;
}

void Scene::relink(Transform& child, Transform* parent) {
  unlink(child);
  child.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&child);
}

GameObject& Scene::templateHolder() {
  // The reference reads as empty once the holder has been destroyed, and then a new one is made.
  if (GameObject* holder = templateHolder_.get()) return *holder;
  GameObject& holder = newObject("[templates]", nullptr, false);
  templateHolder_ = holder.ref();
  return holder;
}

// --- lookups ---

namespace {
bool Findable(const GameObject& object) { return object.activeInHierarchy() && !object.markedForDestroy(); }
}  // namespace

// Takes the newest findable component of each matching group and keeps the newest of those:
// candidates numbered 7 and 12 give 12. Stopping at a group's first hit from the back relies on
// groups being kept in creation order.
Component* Scene::findLatest(const ComponentFilter& filter) const {
  Component* latest = nullptr;
  for (const ComponentIndex::Group* group : index_.Matching(filter))
    for (auto it = group->rbegin(); it != group->rend(); ++it)
      if (!(*it)->is(Component::kDoomed) && Findable(*(*it)->owner_)) {
        if (!latest || (*it)->creationOrder_ > latest->creationOrder_) latest = *it;
        break;
      }
  return latest;
}

std::vector<Component*> Scene::findAll(const ComponentFilter& filter) const {
  std::vector<Component*> found;
  for (const ComponentIndex::Group* group : index_.Matching(filter))
    for (Component* component : *group)
      if (!component->is(Component::kDoomed) && Findable(*component->owner_)) found.push_back(component);
  // Groups are gathered one after another, so only this sort puts components of different types
  // into one newest-first order.
  std::sort(found.begin(), found.end(),
            [](const Component* a, const Component* b) { return a->creationOrder_ > b->creationOrder_; });
  return found;
}

std::vector<Component*> Scene::snapshotByCreation() const {
  // With nothing retired the list can be copied whole. Otherwise a component stays only if its id
  // still leads to it in the pool.
  if (components_.retiredCount() == 0) return componentsByCreation_;
  std::vector<Component*> live;
  std::copy_if(componentsByCreation_.begin(), componentsByCreation_.end(), std::back_inserter(live),
               [this](const Component* component) { return components_.get(component->id_) == component; });
  return live;
}

GameObject* Scene::findLatestObject(const std::function<bool(const GameObject&)>& matches) const {
  for (auto it = objectsByCreation_.rbegin(); it != objectsByCreation_.rend(); ++it)
    if (Findable(**it) && matches(**it)) return *it;
  return nullptr;
}

// A plain name searches by creation, newest first. A path such as "Canvas/GameOver" is split at
// the first slash into the root's name and the rest below it.
GameObject* Scene::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos)
    return findLatestObject([&](const GameObject& object) { return object.name == nameOrPath; });
  std::string_view rootName = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  for (Transform* root : roots_) {
    if (root->owner_.name != rootName) continue;
    // A root that lacks the path, or whose match is inactive or doomed, does not end the search:
    // the next root of the same name is tried.
    if (Transform* found = root->Find(rest); found && Findable(found->owner_)) return &found->owner_;
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  return findLatestObject([&](const GameObject& object) { return object.tag == tag; });
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (auto it = objectsByCreation_.rbegin(); it != objectsByCreation_.rend(); ++it)
    if (Findable(**it) && (*it)->tag == tag) found.push_back(*it);
  return found;
}

}  // namespace orchard
