#pragma once
// The timed-invocation scheduler behind Component::Invoke/InvokeRepeating/CancelInvoke/IsInvoking
// (the rules are stated there). Entries are keyed by (component handle, method name); an entry whose
// component is gone or marked for destruction is dropped, never called.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/core/time.hpp"

namespace orchard {

class Component;
class Runtime;

class Invocations {
 public:
  // Schedules `method` on `component` due at `due`; `interval` > 0 makes it repeat.
  void Schedule(const Component& component, std::string method, Ticks due, Ticks interval);
  void Cancel(const Component& component);
  void Cancel(const Component& component, std::string_view method);
  bool IsPending(const Component& component, std::string_view method) const;
  bool IsPending(const Component& component) const;

  // Runs every entry due at `now` that existed when the pass began, in order of due time, then of
  // scheduling. Errors inside a call are logged by the runtime; the pass goes on.
  void RunDue(Runtime& runtime, Ticks now);

  size_t pendingCount() const;

 private:
  struct Entry {
    ComponentRefBase component;
    std::string method;
    Ticks due = 0;
    Ticks interval = 0;  // 0: once
    uint64_t order = 0;
    bool cancelled = false;
  };
  bool matches(const Entry& entry, const Component& component) const;

  std::deque<Entry> entries_;  // a deque: calls may schedule more while the pass holds references
  uint64_t nextOrder_ = 1;
};

}  // namespace orchard
