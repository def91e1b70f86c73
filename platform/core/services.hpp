#pragma once
// Typed registry of the platform services other modules plug in (physics world, input, settings store,
// audio device, renderer ...). The registry does not own them; whoever adds a service keeps it alive
// while the runtime runs, and tests add fakes behind the same interface.

#include <typeindex>
#include <unordered_map>

namespace orchard {

class ServiceRegistry {
 public:
  // Registers (or replaces) the service of type T; nullptr removes it.
  template <class T>
  void add(T* service) {
    if (service)
      services_[std::type_index(typeid(T))] = service;
    else
      services_.erase(std::type_index(typeid(T)));
  }

  // The service of type T, or nullptr when none was added.
  template <class T>
  T* get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  template <class T>
  void remove() {
    services_.erase(std::type_index(typeid(T)));
  }

 private:
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace orchard
