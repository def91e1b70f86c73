/*
 * Registers the game's component types with the registry, each under a string name. The string is
 * written apart from the C++ type, so renaming a class leaves its registered name as it was until
 * the string is changed too.
 */
#include "game/register.hpp"

#include "game/play/knife/knife_script.hpp"
#include "game/play/lives/life_controller.hpp"
#include "game/play/lives/timer_controller.hpp"
#include "game/play/lives/toss_controller.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/modules.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

void registerGameComponents(ComponentRegistry& registry) {
  // Game state, level screen, knife, lives, timer and toss.
  registry.add<Modules>("Modules");
  registry.add<GameManager>("GameManager");
  registry.add<KnifeScript>("KnifeScript");
  registry.add<LifeController>("LifeController");
  registry.add<TimerController>("TimerController");
  registry.add<TossController>("TossController");
}

}  // namespace orchard
