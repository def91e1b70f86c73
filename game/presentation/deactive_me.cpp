/*
 * Registers one method by name, so that a scene cue can switch the component's own object off.
 */
#include "game/presentation/deactive_me.hpp"

#include "platform/core/game_object.hpp"

namespace orchard {

void DeactiveMe::Methods(MethodTable<DeactiveMe>& m) { m.add("DeactiveMeNow", &DeactiveMe::DeactiveMeNow); }

void DeactiveMe::DeactiveMeNow() { gameObject().SetActive(false); }

}  // namespace orchard
