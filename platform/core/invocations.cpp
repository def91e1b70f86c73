#include "platform/core/invocations.hpp"

#include <algorithm>

#include "platform/core/runtime.hpp"

namespace orchard {

void Invocations::Schedule(const Component& component, std::string method, Ticks due, Ticks interval) {
  entries_.push_back({ComponentRefBase(&component), std::move(method), due, interval, nextOrder_++, false});
}

bool Invocations::matches(const Entry& entry, const Component& component) const {
  return !entry.cancelled && entry.component.get() == &component;
}

void Invocations::Cancel(const Component& component) {
  for (Entry& entry : entries_)
    if (matches(entry, component)) entry.cancelled = true;
}

void Invocations::Cancel(const Component& component, std::string_view method) {
  for (Entry& entry : entries_)
    if (matches(entry, component) && entry.method == method) entry.cancelled = true;
}

bool Invocations::IsPending(const Component& component, std::string_view method) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return matches(entry, component) && entry.method == method; });
}

bool Invocations::IsPending(const Component& component) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) { return matches(entry, component); });
}

size_t Invocations::pendingCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void Invocations::RunDue(Runtime& runtime, Ticks now) {
  // Only what was scheduled before the pass may run in it (a delay of 0 waits for the next pass).
  const uint64_t passLimit = nextOrder_;
  std::vector<Entry*> due;
  for (Entry& entry : entries_)
    if (!entry.cancelled && entry.order < passLimit && entry.due <= now) due.push_back(&entry);
  std::sort(due.begin(), due.end(),
            [](const Entry* a, const Entry* b) { return a->due != b->due ? a->due < b->due : a->order < b->order; });

  for (Entry* entry : due) {
    if (entry->cancelled) continue;  // cancelled by an earlier call of this pass
    Component* component = entry->component.get();
    if (!component || component->markedForDestroy()) {
      entry->cancelled = true;
      continue;
    }
    if (entry->interval > 0) {
      // Stay on the grid first + k × interval; repeats missed inside a long frame are dropped.
      Ticks missed = (now - entry->due) / entry->interval;
      entry->due += (missed + 1) * entry->interval;
    } else {
      entry->cancelled = true;  // done; IsInvoking is false inside the call
    }
    std::string method = entry->method;
    runtime.RunGuarded(*component, method, [&] { component->type().Call(*component, method); });
  }
  std::erase_if(entries_, [](const Entry& entry) { return entry.cancelled; });
}

}  // namespace orchard
