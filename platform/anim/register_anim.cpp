/*
 * Adds the animator component to a registry and the clip and controller loaders to an asset
 * library.
 */
#include "platform/anim/register_anim.hpp"

#include "platform/anim/animator.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>("Animator"); }

void registerAnimAssets(AssetLibrary& library) {
  library.addLoader<AnimationClip>(LoadAnimationClip);
  // Captures the library by reference, because loading a controller needs it; the loader must not
  // outlive it.
  library.addLoader<AnimatorController>(
      [&library](const AssetSource& source) { return LoadAnimatorController(source, library); });
}

void registerAnim(Runtime& runtime) {
  registerAnimComponents(runtime.registry());
  registerAnimAssets(runtime.assets());
}

}  // namespace orchard
