#include "platform/anim/animator_system.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void AnimatorSystem::Step() {
  // The lookup visits only the animators (a type-indexed snapshot), not every component of the scene.
  for (Animator* animator : runtime_.scene().FindObjectsOfType<Animator>()) animator->StepAnimation();
}

}  // namespace orchard
