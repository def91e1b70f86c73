#pragma once
// Keeps the routines started by components and resumes them (rules in routine.hpp).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"

namespace orchard {

class Component;
class Runtime;

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs the first step at once; returns 0 when the routine finished (or failed) in it.
  RoutineId Start(Runtime& runtime, Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component& owner);

  // Resumes the routines whose wait is over at `now` (frame `frame`), those started before the pass.
  void ResumeDue(Runtime& runtime, Ticks now, int frame);

  size_t runningCount() const;
  // Destroys every routine frame (shutdown).
  void Clear();

 private:
  struct Running {
    RoutineId id = 0;
    ComponentRefBase owner;
    Routine::Handle handle;
    Ticks due = 0;       // for WaitForSeconds
    int frameWaited = 0;  // the frame in which the current wait began
    bool ended = false;
    bool executing = false;  // its step is on the stack right now
  };
  // Runs one step; returns false when the routine is over (finished, failed or stopped).
  bool step(Runtime& runtime, Running& running, Ticks now, int frame);
  bool ownerAllowsRunning(const Running& running) const;
  void sweep();

  std::vector<std::unique_ptr<Running>> running_;
  RoutineId nextId_ = 1;
  bool resuming_ = false;
};

}  // namespace orchard
