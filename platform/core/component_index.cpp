/*
 * Files components by registered type and answers filter lookups from cached group lists, which
 * Matching rebuilds only when version_ has moved on.
 */
#include "platform/core/component_index.hpp"

#include "platform/core/component.hpp"

namespace orchard {

void ComponentIndex::Add(Component& component) {
  Group& group = groups_[&component.type()];
  // Also counts for a group that was emptied and is now refilled.
  if (group.empty()) ++version_;
  group.push_back(&component);
}

void ComponentIndex::Remove(const Component& component) {
  auto it = groups_.find(&component.type());
  if (it != groups_.end()) EraseByCreationOrder(it->second, component);
}

const std::vector<const ComponentIndex::Group*>& ComponentIndex::Matching(const ComponentFilter& filter) const {
  Query& query = queries_[std::type_index(*filter.type)];
  if (query.version != version_) {
    query.groups.clear();
    for (const auto& [type, group] : groups_)
      if (!group.empty() && filter.matches(*group.front())) query.groups.push_back(&group);
    query.version = version_;
  }
  return query.groups;
}

}  // namespace orchard
