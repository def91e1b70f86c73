#include "game/register.hpp"

#include "platform/core/component_registry.hpp"

namespace orchard {

void registerGameComponents(ComponentRegistry& /*registry*/) {}

}  // namespace orchard
