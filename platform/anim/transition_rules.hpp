#pragma once
// The values of an animator's parameters and the rules that pick a transition from them. Pure: no
// scene, no clock, so the rules are tested on their own.

#include <cstdint>
#include <vector>

#include "platform/anim/animator_controller.hpp"

namespace orchard {

// One value per controller parameter: the integer, or 1/0 for a set/unset trigger.
struct ParameterValues {
  std::vector<int32_t> values;

  // Every parameter at its default, triggers unset.
  static ParameterValues DefaultsOf(const AnimatorController& controller);
  bool Holds(const TransitionCondition& condition) const;
  bool AllHold(const AnimatorTransition& transition) const;
  // Unsets the triggers the transition's conditions name (a taken transition uses them up).
  void ConsumeTriggers(const AnimatorTransition& transition);
};

// The transition that leaves state `current` of `layer` now, given the state's normalised time
// (counting loops): any-state transitions first, then those from `current`, each group in file order;
// the first whose exit time has been reached (when it has one) and whose conditions all hold.
// An any-state transition into `current` itself is skipped unless it says toSelf. nullptr when none.
const AnimatorTransition* ChooseTransition(const AnimatorLayer& layer, int current, double normalizedTime,
                                           const ParameterValues& parameters);

}  // namespace orchard
