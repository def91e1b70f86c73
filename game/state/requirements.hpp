#pragma once
// The one error policy of the game's components.
//  - A required reference, component or service that is missing is a fault of the scene or of the run's
//    wiring. The Required... calls report it once, where the work needs it, through Runtime::ReportError
//    ("<object path>: <Component>.<step>: <problem>"), and return null: the caller skips that work and
//    reports nothing more.
//  - A thing the game does well without (a sound, an effect, a service some runs lack) is looked up by an
//    Optional... call, which reports nothing.
// A missing SettingsStore, without which nothing can be saved, is thrown by SavedProgress instead; the
// runtime reports it the same way, naming the object and the component whose callback needed it.

#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

// Reports that `step` of `self` cannot be done: `problem` says what is missing and what is skipped.
inline void ReportMissing(const Component& self, std::string_view step, std::string_view problem) {
  self.runtime().ReportError(self, step, problem);
}

// `found` as it is, after reporting `problem` when it is null.
template <class T>
T* Required(const Component& self, T* found, std::string_view step, std::string_view problem) {
  if (!found) ReportMissing(self, step, problem);
  return found;
}

template <class T>
T* RequiredObjectOfType(const Component& self, std::string_view step, std::string_view problem) {
  return Required(self, self.FindObjectOfType<T>(), step, problem);
}

template <class T>
T* OptionalObjectOfType(const Component& self) {
  return self.FindObjectOfType<T>();
}

// The same lookups for code that is no component (the record's operations, a rule, a dump, the
// autoplay): a missing required one is logged as an error, "<who>: <problem>".
template <class T>
T* Required(Runtime& runtime, std::string_view who, T* found, std::string_view problem) {
  if (!found) runtime.log().Error(std::string(who) + ": " + std::string(problem));
  return found;
}

template <class T>
T* RequiredObjectOfType(Runtime& runtime, std::string_view who, std::string_view problem) {
  return Required(runtime, who, runtime.scene().FindObjectOfType<T>(), problem);
}

template <class T>
T* OptionalObjectOfType(const Scene& scene) {
  return scene.FindObjectOfType<T>();
}

template <class T>
T* OptionalService(Runtime& runtime) {
  return runtime.services().get<T>();
}

}  // namespace orchard
