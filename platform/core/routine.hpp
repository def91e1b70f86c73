#pragma once
// Routines: C++20 coroutines owned by a component.
//
//     Routine Blink() {
//       for (int i = 0; i < 3; ++i) {
//         lamp->SetActive(!lamp->activeSelf());
//         co_await WaitForSeconds{0.5f};
//       }
//     }
//     ... StartCoroutine(Blink());
//
// StartCoroutine runs the routine at once up to its first wait. After that the runtime resumes it in
// the timed-work phase (Runtime::RunTimedWork) of the frame its wait ends:
//  - WaitForSeconds{s}: the first frame whose game time is at least the wait's start + s (as timed
//    invocations, exact ticks);
//  - NextFrame{}: the next frame's timed-work phase;
//  - WaitUntil{predicate}: the first timed-work phase, from the next frame on, in which the predicate
//    returns true (checked once per frame).
// A routine ends when its body returns, when StopCoroutine/StopAllCoroutines is called, when its
// component is destroyed, or when its object becomes inactive in the hierarchy or is destroyed: it is
// then never resumed again (its frame is destroyed at the next wait, running the destructors of its
// locals). Disabling the component alone does not end it. Starting a routine on an object that is
// inactive in the hierarchy is logged and skipped. An exception thrown by a step ends only that
// routine, logged with the object path.
// References and pointers captured by a routine must outlive it; `this` is safe, since a routine never
// outlives its component.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace orchard {

struct WaitForSeconds {
  float seconds = 0;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};

// How a suspended routine waits; filled in by the awaitables above.
struct RoutineWait {
  enum class Kind { None, Seconds, NextFrame, Until };
  Kind kind = Kind::None;
  float seconds = 0;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class Wait>
    auto await_transform(Wait wait) {
      struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
      };
      this->wait = ToWait(std::move(wait));
      return Awaiter{};
    }

   private:
    static RoutineWait ToWait(WaitForSeconds w) { return {RoutineWait::Kind::Seconds, w.seconds, {}}; }
    static RoutineWait ToWait(NextFrame) { return {RoutineWait::Kind::NextFrame, 0, {}}; }
    static RoutineWait ToWait(WaitUntil w) { return {RoutineWait::Kind::Until, 0, std::move(w.predicate)}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Gives up ownership of the coroutine frame (the runtime takes it).
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a started routine for StopCoroutine; 0 names none.
using RoutineId = uint64_t;

}  // namespace orchard
