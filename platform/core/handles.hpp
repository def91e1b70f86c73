#pragma once
// Checked handles to scene objects and components. A handle is (pool serial, index, generation): once
// the object or component is freed (at the end of the frame of its destruction), or its whole scene is
// gone with its runtime, the handle reads as absent: `bool(ref)` is false and get() returns nullptr. Dereferencing an absent handle with -> throws
// MissingReferenceError, which ends only the callback that did it (the runtime logs it).
// Until the end of the frame of its destruction a doomed object is still present (see Scene).

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/slot_pool.hpp"

namespace orchard {

class GameObject;
class Component;

// Thrown when code dereferences a handle whose object or component is gone.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ObjectRef {
 public:
  ObjectRef() = default;
  // Implicit, so a GameObject* or GameObject& can be stored or passed where a reference is expected.
  ObjectRef(const GameObject* object);  // NOLINT(google-explicit-constructor)
  ObjectRef(const GameObject& object) : ObjectRef(&object) {}  // NOLINT(google-explicit-constructor)

  GameObject* get() const {
    const SlotPool<GameObject>* pool = SlotPool<GameObject>::Find(poolSerial_);
    return pool ? pool->get(id_) : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  // Throws MissingReferenceError when absent.
  GameObject* operator->() const;
  GameObject& operator*() const { return *operator->(); }

  // Two handles are equal when they name the same slot and generation (both absent-and-empty compare equal).
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.poolSerial_ == b.poolSerial_ && a.id_.index == b.id_.index && a.id_.generation == b.id_.generation;
  }

  SlotPool<GameObject>::Id id() const { return id_; }

 private:
  uint32_t poolSerial_ = 0;  // 0: an empty handle
  SlotPool<GameObject>::Id id_;
};

// Untyped component handle; ComponentRef<T> adds the type.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  ComponentRefBase(const Component* component);  // NOLINT(google-explicit-constructor)

  Component* get() const {
    const SlotPool<Component>* pool = SlotPool<Component>::Find(poolSerial_);
    return pool ? pool->get(id_) : nullptr;
  }
  // get(), for a caller that holds the pool of the scene most of its handles come from: a pass over
  // many handles finds that pool once instead of once a handle.
  Component* getFrom(const SlotPool<Component>& pool) const {
    return poolSerial_ == pool.serial() ? pool.get(id_) : get();
  }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const ComponentRefBase& a, const ComponentRefBase& b) {
    return a.poolSerial_ == b.poolSerial_ && a.id_.index == b.id_.index && a.id_.generation == b.id_.generation;
  }

 protected:
  [[noreturn]] static void throwMissing(const std::type_info& type);
  static bool isExactly(const Component& component, const std::type_info& type);

 private:
  uint32_t poolSerial_ = 0;  // 0: an empty handle
  SlotPool<Component>::Id id_;
};

// A checked handle to a component of type T (or a subclass). Holds only components of type T.
template <class T>
class ComponentRef : public ComponentRefBase {
 public:
  ComponentRef() = default;
  ComponentRef(const T* component) : ComponentRefBase(component) {}  // NOLINT(google-explicit-constructor)

  T* get() const { return typed(ComponentRefBase::get()); }
  T* getFrom(const SlotPool<Component>& pool) const { return typed(ComponentRefBase::getFrom(pool)); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* component = get();
    if (!component) throwMissing(typeid(T));
    return component;
  }
  T& operator*() const { return *operator->(); }

 private:
  static T* typed(Component* component) {
    // Most handles hold exactly a T: the type check then costs one compare instead of a cast search.
    if (component && isExactly(*component, typeid(T))) return static_cast<T*>(component);
    return dynamic_cast<T*>(component);
  }
};

}  // namespace orchard
