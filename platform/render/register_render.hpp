#pragma once
// Registration of this module's components and asset loader.

namespace orchard {

class Runtime;

// "Camera", "CameraShake", "SpriteRenderer", "ParticleSystem" in the runtime's registry, and the sprite
// loader in its asset library.
void registerRender(Runtime& runtime);

}  // namespace orchard
