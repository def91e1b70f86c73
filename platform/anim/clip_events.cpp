/*
 * Picks the events that a step of state time passes over and calls their methods on an object's
 * components. ForEachEventIn unrolls loops into passes and hands each event inside the window to a
 * callback; DispatchEvent looks the method up on each component, fits the argument to it and makes
 * the call guarded.
 */
#include "platform/anim/clip_events.hpp"

#include <sstream>
#include <vector>

#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

// Leaving out `from` keeps neighbouring steps from firing an event twice: at tick 10 it is inside
// (0, 10] but not (10, 20].
bool Inside(Ticks at, const StepWindow& window) {
  return (window.includesFrom ? at >= window.from : at > window.from) && at <= window.to;
}

// Puts the argument in the form `takes` wants into `out`; false when it does not fit.
bool ArgumentFor(Method::Takes takes, const EventArgument& argument, MethodArg& out) {
  using Kind = EventArgument::Kind;
  // An integer also fits a float method because ReadArgument fills `number` for integers too.
  switch (takes) {
    case Method::Takes::Nothing: return true;
    case Method::Takes::Int:
      if (argument.kind != Kind::Integer) return false;
      out = argument.integer;
      return true;
    case Method::Takes::Float:
      if (argument.kind != Kind::Integer && argument.kind != Kind::Number) return false;
      out = argument.number;
      return true;
    case Method::Takes::Text:
      if (argument.kind != Kind::Text) return false;
      out = argument.text;
      return true;
    case Method::Takes::Object: break;
  }
  return false;
}

}  // namespace

void ForEachEventIn(const AnimationClip& clip, bool loop, StepWindow window,
                    const std::function<bool(const ClipEvent&)>& fire) {
  if (clip.events.empty() || window.to < window.from) return;
  if (!loop || clip.lengthTicks == 0) {
    for (const ClipEvent& event : clip.events)
      if (Inside(event.ticks, window) && !fire(event)) return;
    return;
  }
  // With length 100 and window (250, 420], passes 2 to 4 are tried: an event at 30 falls at 230,
  // 330 and 430, so only 330 fires.
  const Ticks length = clip.lengthTicks;
  // Passes before the one holding `from` end at or before it: none of their events is inside.
  for (Ticks pass = window.from / length; pass * length <= window.to; ++pass) {
    for (const ClipEvent& event : clip.events)
      if (Inside(pass * length + event.ticks, window) && !fire(event)) return;
  }
}

void DispatchEvent(Runtime& runtime, GameObject& object, const ClipEvent& event, const std::string& clipPath) {
  // Only failures pay for the message.
  auto report = [&](const std::string& problem) {
    std::ostringstream line;
    line << object.path() << ": animation \"" << clipPath << "\" event \"" << event.method << "\" at " << event.time
         << " s: " << problem;
    runtime.log().Error(line.str());
  };
  bool found = false;
  // A local copy, so a called method that adds or removes components does not disturb this loop.
  std::vector<Component*> components = object.components();
  for (Component* component : components) {
    if (component->markedForDestroy()) continue;
    const Method* method = component->type().methods().find(event.method);
    if (!method) continue;
    // Set before the argument is checked, so a misfit logs its own message and not also that the
    // method is missing.
    found = true;
    MethodArg argument;
    if (!ArgumentFor(method->takes, event.argument, argument)) {
      report(component->type().name() + "." + event.method + " does not take the event's argument; not called");
      continue;
    }
    runtime.RunGuarded(*component, event.method, [&] { component->type().Call(*component, event.method, argument); });
  }
  if (!found) report("no component has this method");
}

}  // namespace orchard
