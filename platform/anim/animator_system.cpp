#include "platform/anim/animator_system.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void AnimatorSystem::Step() {
  runtime_.scene().ForEachComponent<Animator>([](Animator& animator) { animator.StepAnimation(); });
}

}  // namespace orchard
