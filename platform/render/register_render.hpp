#pragma once
// Registration of this module's components and asset loader.

namespace orchard {

class ComponentRegistry;
class Runtime;

// "Camera", "CameraShake", "SpriteRenderer", "ParticleSystem".
void registerRenderComponents(ComponentRegistry& registry);
// The components and the sprite loader of the runtime's asset library.
void registerRender(Runtime& runtime);

}  // namespace orchard
