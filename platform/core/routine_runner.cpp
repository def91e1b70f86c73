/*
 * Owns the coroutine frames of started routines and drives them one step at a time. Start takes
 * over the frame and runs its first step, and ResumeDue runs further steps as waits end. Ending a
 * routine only sets its ended flag; sweep later destroys the frame, once no pass is walking the
 * list and the step has left the stack.
 */
#include "platform/core/routine_runner.hpp"

#include <algorithm>

#include "platform/core/runtime.hpp"

namespace orchard {

// Coroutine handles free nothing by themselves, so frames still held are destroyed explicitly.
RoutineRunner::~RoutineRunner() { Clear(); }

RoutineId RoutineRunner::Start(Runtime& runtime, Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.markedForDestroy()) {
    runtime.ReportError(owner, "StartCoroutine", "the object is inactive or being destroyed; the routine is skipped");
    return 0;
  }
  // Each entry has its own allocation, so this reference stays good when the step starts further
  // routines and the vector grows.
  running_.push_back(std::make_unique<Running>());
  Running& started = *running_.back();
  started.id = nextId_++;
  started.owner = ComponentRefBase(&owner);
  started.handle = routine.release();
  bool goesOn = step(runtime, started, runtime.time().now(), runtime.time().frameCount());
  RoutineId id = goesOn ? started.id : 0;
  sweep();
  return id;
}

bool RoutineRunner::step(Runtime& runtime, Running& running, Ticks now, int frame) {
  Component& owner = *running.owner.get();
  running.executing = true;
  running.handle.resume();
  running.executing = false;
  // An exception from the body does not come out of resume(): the promise stores it, and it is
  // logged here.
  Routine::promise_type& promise = running.handle.promise();
  if (promise.error) {
    runtime.ReportError(owner, "routine", promise.error);
    running.ended = true;
  }
  if (running.handle.done()) running.ended = true;
  if (running.ended) return false;
  // Both values describe the wait just reached. A NextFrame reached in frame 7 is thus ready from
  // frame 8 on.
  running.frameWaited = frame;
  if (promise.wait.kind == RoutineWait::Kind::Seconds) running.due = now + Time::TicksFromDelay(promise.wait.seconds);
  return true;
}

bool RoutineRunner::ownerAllowsRunning(const Running& running) const {
  const Component* owner = running.owner.get();
  return owner && !owner->markedForDestroy() && owner->gameObject().activeInHierarchy();
}

void RoutineRunner::ResumeDue(Runtime& runtime, Ticks now, int frame) {
  resuming_ = true;
  const size_t startedBefore = running_.size();  // routines started during the pass wait for the next
  for (size_t i = 0; i < startedBefore; ++i) {
    Running& running = *running_[i];
    if (running.ended) continue;
    // Checked before the wait, so a predicate is not called for an owner that is gone or inactive.
    if (!ownerAllowsRunning(running)) {
      running.ended = true;
      continue;
    }
    RoutineWait& wait = running.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::Seconds: ready = now >= running.due; break;
      case RoutineWait::Kind::NextFrame: ready = frame > running.frameWaited; break;
      case RoutineWait::Kind::Until:
        if (frame > running.frameWaited) {
          Component& owner = *running.owner.get();
          // A predicate that throws ends its routine.
          if (!runtime.RunGuarded(owner, "routine wait", [&] { ready = wait.predicate(); })) running.ended = true;
        }
        break;
      case RoutineWait::Kind::None: ready = true; break;
    }
    // The predicate may itself have stopped this routine, hence the second look at ended.
    if (ready && !running.ended) step(runtime, running, now, frame);
  }
  resuming_ = false;
  sweep();
}

// Ids start at 1, so 0 matches nothing.
void RoutineRunner::Stop(RoutineId id) {
  for (auto& running : running_)
    if (running->id == id) running->ended = true;
  sweep();
}

void RoutineRunner::StopAll(const Component& owner) {
  for (auto& running : running_)
    if (running->owner.get() == &owner) running->ended = true;
  sweep();
}

void RoutineRunner::sweep() {
  // Inside a pass the list is walked by index, and a running frame cannot be destroyed under itself.
  if (resuming_) return;
  std::erase_if(running_, [](const std::unique_ptr<Running>& running) {
    if (!running->ended || running->executing) return false;
    running->handle.destroy();
    return true;
  });
}

// Ended entries can linger until the next sweep and are not counted.
size_t RoutineRunner::runningCount() const {
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& running) { return !running->ended; }));
}

void RoutineRunner::Clear() {
  for (auto& running : running_) running->handle.destroy();
  running_.clear();
}

}  // namespace orchard
