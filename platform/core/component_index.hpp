#pragma once
// Internal to core: the scene's components grouped by registered type, each group in creation order,
// so that a lookup of a C++ type visits only the groups whose type matches it instead of every
// component. Which groups match a looked-up type is worked out once (by testing one component of
// each group) and again only when a type gets its first component.

#include <algorithm>
#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/fields.hpp"

namespace orchard {

class Component;
class ComponentType;

class ComponentIndex {
 public:
  using Group = std::vector<Component*>;

  void Add(Component& component);
  void Remove(const Component& component);
  // Removes every component for which gone(component) holds, in one pass per group.
  template <class Gone>
  void RemoveIf(Gone gone) {
    for (auto& entry : groups_) std::erase_if(entry.second, gone);
  }
  // The groups whose components match `filter`.
  const std::vector<const Group*>& Matching(const ComponentFilter& filter) const;

 private:
  std::unordered_map<const ComponentType*, Group> groups_;  // groups stay once made: Matching points at them
  uint64_t version_ = 0;                                    // bumped when a group gets its first component
  struct Query {
    uint64_t version = UINT64_MAX;
    std::vector<const Group*> groups;
  };
  mutable std::unordered_map<std::type_index, Query> queries_;
};

// Erases `item` from `list`, which is sorted by creation order (binary search).
template <class T>
void EraseByCreationOrder(std::vector<T*>& list, const T& item) {
  auto it = std::lower_bound(list.begin(), list.end(), item.creationOrder(),
                             [](const T* entry, uint64_t wanted) { return entry->creationOrder() < wanted; });
  if (it != list.end() && *it == &item) list.erase(it);
}

}  // namespace orchard
