#pragma once
// Registration of this module's component and asset loaders.

namespace orchard {

class AssetLibrary;
class ComponentRegistry;
class Runtime;

// "Animator".
void registerAnimComponents(ComponentRegistry& registry);
// The loaders of kinds "animatorController" and "animationClip" (headless: they only read JSON).
void registerAnimAssets(AssetLibrary& library);
// Both, on the runtime's registry and asset library.
void registerAnim(Runtime& runtime);

}  // namespace orchard
