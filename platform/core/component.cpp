/*
 * Implements the component calls that need the rest of the engine. Timed invocations go to the
 * runtime's invocation queue, coroutines to its routines, and creation and destruction to its
 * scene. Only the scheduling calls do work of their own: they check the method name and turn
 * delays into ticks.
 */
#include "platform/core/component.hpp"

#include "platform/core/runtime.hpp"

namespace orchard {

void Component::SetEnabled(bool enabled) {
  // Setting the current state again returns here, so the scene is told of real changes only.
  if (enabled_ == enabled) return;
  // Stored before the scene is notified, so that code run by the notification already sees the new
  // state.
  enabled_ = enabled;
  owner_->scene().componentEnabledChanged(*this);
}

namespace {

// The method an invocation names, checked when it is scheduled: it must exist and take no argument.
bool CanInvoke(const Component& component, std::string_view method, const char* how) {
  // Checking here reports a bad name at the call that scheduled it, not later when the call falls
  // due.
  const Method* found = component.type().methods().find(method);
  if (found && found->takes == Method::Takes::Nothing) return true;
  component.runtime().ReportError(component, how,
                                  found ? "method \"" + std::string(method) + "\" takes an argument; " + how +
                                              " calls only methods without one"
                                        : "no method \"" + std::string(method) + "\" in the method table");
  return false;
}

}  // namespace

void Component::Invoke(std::string_view method, float delay) {
  // The destroy test comes first, so a doomed component schedules nothing and reports no error,
  // even for an unknown name.
  if (markedForDestroy() || !CanInvoke(*this, method, "Invoke")) return;
  Runtime& rt = runtime();
  // The last argument is the repeat step. InvokeRepeating passes at least 1, so 0 occurs only for
  // a single call.
  rt.invocations().Schedule(*this, std::string(method), rt.time().now() + Time::TicksFromDelay(delay), 0);
}

void Component::InvokeRepeating(std::string_view method, float firstDelay, float interval) {
  if (markedForDestroy() || !CanInvoke(*this, method, "InvokeRepeating")) return;
  Runtime& rt = runtime();
  // An interval that converts to zero or negative ticks becomes one tick, which keeps a repeating
  // call distinct from a single one.
  Ticks step = std::max<Ticks>(Time::TicksFromDelay(interval), 1);
  rt.invocations().Schedule(*this, std::string(method), rt.time().now() + Time::TicksFromDelay(firstDelay), step);
}

void Component::CancelInvoke() { runtime().invocations().Cancel(*this); }
void Component::CancelInvoke(std::string_view method) { runtime().invocations().Cancel(*this, method); }
bool Component::IsInvoking(std::string_view method) const { return runtime().invocations().IsPending(*this, method); }
bool Component::IsInvoking() const { return runtime().invocations().IsPending(*this); }

RoutineId Component::StartCoroutine(Routine routine) {
  return runtime().routines().Start(runtime(), *this, std::move(routine));
}
// Passes only the id, while StopAllCoroutines selects by this component.
void Component::StopCoroutine(RoutineId routine) { runtime().routines().Stop(routine); }
void Component::StopAllCoroutines() { runtime().routines().StopAll(*this); }

GameObject* Component::Instantiate(ObjectRef original, Vec3 position, Vec3 eulerAngles) const {
  return runtime().scene().Instantiate(original, position, eulerAngles);
}
GameObject* Component::Instantiate(ObjectRef original, Transform* parent) const {
  return runtime().scene().Instantiate(original, parent);
}
GameObject* Component::Instantiate(ObjectRef original) const { return runtime().scene().Instantiate(original); }
void Component::Destroy(ObjectRef object, float delay) const { runtime().scene().Destroy(object, delay); }
void Component::Destroy(Component* component, float delay) const { runtime().scene().Destroy(component, delay); }
void Component::DontDestroyOnLoad(ObjectRef object) const { runtime().scene().DontDestroyOnLoad(object); }

}  // namespace orchard
