#include "game/register.hpp"

#include "game/state/modules.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

void registerGameComponents(ComponentRegistry& registry) {
  // Game state, level screen, knife, lives, timer and toss.
  registry.add<Modules>("Modules");
}

}  // namespace orchard
