/*
 * Adds speedRotate times the frame time to the object's z rotation on each update.
 */
#include "game/play/motion/rotate_weapon.hpp"

#include "platform/core/runtime.hpp"

namespace orchard {

void RotateWeapon::Update() { transform().Rotate({0, 0, speedRotate * runtime().time().deltaTime()}); }

}  // namespace orchard
