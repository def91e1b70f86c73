/*
 * Tests a layer's transitions against the current parameter values and picks the one to take.
 * ChooseTransition only reads: it returns a pointer into the layer's own list, valid as long as
 * that list is, and triggers stay set until ConsumeTriggers is called with the chosen transition.
 */
#include "platform/anim/transition_rules.hpp"

namespace orchard {

ParameterValues ParameterValues::DefaultsOf(const AnimatorController& controller) {
  ParameterValues parameters;
  // Values are pushed in the controller's order, because conditions refer to a parameter by its
  // index in that list.
  for (const AnimatorParameter& parameter : controller.parameters)
    parameters.values.push_back(parameter.type == AnimatorParameter::Type::Int ? parameter.defaultValue : 0);
  return parameters;
}

bool ParameterValues::Holds(const TransitionCondition& condition) const {
  int32_t value = values[size_t(condition.parameter)];
  switch (condition.test) {
    case TransitionCondition::Test::Equals: return value == condition.value;
    case TransitionCondition::Test::NotEquals: return value != condition.value;
    case TransitionCondition::Test::Greater: return value > condition.value;
    case TransitionCondition::Test::Less: return value < condition.value;
    case TransitionCondition::Test::Trigger: return value != 0;
  }
  return false;
}

bool ParameterValues::AllHold(const AnimatorTransition& transition) const {
  // A transition without conditions passes here, which leaves its exit time to decide.
  for (const TransitionCondition& condition : transition.conditions)
    if (!Holds(condition)) return false;
  return true;
}

void ParameterValues::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const TransitionCondition& condition : transition.conditions)
    if (condition.test == TransitionCondition::Test::Trigger) values[size_t(condition.parameter)] = 0;
}

const AnimatorTransition* ChooseTransition(const AnimatorLayer& layer, int current, double normalizedTime,
                                           const ParameterValues& parameters) {
  // Exit times are written as decimals (0.3) and read as floats: a millionth of slack keeps the frame
  // that reaches them exactly from missing them.
  auto passes = [&](const AnimatorTransition& transition) {
    // For example, 0.3 read as a float is about 0.300000012, so a time of exactly 0.3 would fall
    // just short without the slack.
    return (!transition.exitTime || normalizedTime + 1e-6 >= *transition.exitTime) && parameters.AllHold(transition);
  };
  // A negative from marks an any-state transition.
  for (const AnimatorTransition& transition : layer.transitions)
    if (transition.from < 0 && (transition.to != current || transition.toSelf) && passes(transition))
      return &transition;
  // A transition from the current state back to itself needs no toSelf here.
  for (const AnimatorTransition& transition : layer.transitions)
    if (transition.from == current && passes(transition)) return &transition;
  return nullptr;
}

}  // namespace orchard
