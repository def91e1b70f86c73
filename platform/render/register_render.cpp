/*
 * Fills the runtime's component registry and asset library with this module's entries;
 * SpriteRenderer alone is registered with its dump option off, while the others pass no options.
 */
#include "platform/render/register_render.hpp"

#include "platform/core/runtime.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_shake.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace orchard {

void registerRender(Runtime& runtime) {
  ComponentRegistry& registry = runtime.registry();
  registry.add<Camera>("Camera");
  registry.add<CameraShake>("CameraShake");
  registry.add<SpriteRenderer>("SpriteRenderer", {.dump = false});
  registry.add<ParticleSystem>("ParticleSystem");
  RegisterSpriteLoader(runtime.assets());
}

}  // namespace orchard
