/*
 * Makes a preview spin or stand still like its icon by adding or destroying a RotateWeapon.
 */
#include "game/play/coins/knife_for_sale.hpp"

#include "game/play/motion/rotate_weapon.hpp"
#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

constexpr float kStillKnifeTilt = 47;

}  // namespace

void KnifeForSale::UpdateRotateKnife(Transform& objectElement, Transform& objectShow) {
  RotateWeapon* shown = objectShow.gameObject().GetComponent<RotateWeapon>();
  if (objectElement.gameObject().GetComponent<RotateWeapon>()) {
    // A RotateWeapon marked for destruction can still be found here but will not last, so a new
    // one is added.
    if (!shown || shown->markedForDestroy()) objectShow.gameObject().AddComponent<RotateWeapon>();
    return;
  }
  if (shown) Destroy(shown);
  objectShow.SetLocalEulerAngles({0, 0, kStillKnifeTilt});
}

}  // namespace orchard
