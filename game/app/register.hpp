#pragma once
// Registers the game's own component types (every folder of game/ adds its register call here).

namespace orchard {

class ComponentRegistry;

void registerGameComponents(ComponentRegistry& registry);

}  // namespace orchard
