#pragma once
// Animation events: which of a clip's events a step of a state passes over, and the call they make.

#include <functional>
#include <string>

#include "platform/core/time.hpp"
#include "platform/anim/animation_clip.hpp"

namespace orchard {

class GameObject;
class Runtime;

// The span of state time (ticks, counting loops) one animation step covers: (from, to], or [from, to]
// for the first step after a state was entered, so that events at the entry time fire too.
struct StepWindow {
  Ticks from = 0;
  Ticks to = 0;
  bool includesFrom = false;
};

// Calls `fire` for every occurrence of an event of `clip` inside `window`, in time order. A looping
// state repeats its events every pass (at time + k × length), so a long step over several passes fires
// each event once per pass; a state that does not loop passes over each event once. `fire` returns
// false to stop (the animator changed under it).
void ForEachEventIn(const AnimationClip& clip, bool loop, StepWindow window,
                    const std::function<bool(const ClipEvent&)>& fire);

// Calls the event's method on every component of `object` whose class has it (declaration order),
// guarded, with the argument in the method's form: a method taking nothing ignores it, an integer
// method needs an integer, a float method takes any number, a text method needs a text. When no
// component has the method, or the argument does not fit, the log says so with the object path and
// the clip (`clipPath`).
void DispatchEvent(Runtime& runtime, GameObject& object, const ClipEvent& event, const std::string& clipPath);

}  // namespace orchard
