/*
 * Turns a freshly shown piece into a solid falling body after a short free flight.
 */
#include "game/play/fruits/fruit_cutted.hpp"

#include "platform/core/runtime.hpp"
#include "platform/physics/colliders2d.hpp"
#include "platform/physics/rigidbody2d.hpp"

namespace orchard {

namespace {
constexpr float kFlightBeforeFalling = 0.2f;
}

// Invoke looks MoveToMixer up by name, so this string must match the one registered in Methods.
void FruitCutted::Awake() { Invoke("MoveToMixer", kFlightBeforeFalling); }

void FruitCutted::MoveToMixer() {
  gameObject().layer = kFallingPieceLayer;
  if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) body->drag = 0;
  if (Collider2D* collider = GetComponent<Collider2D>()) collider->isTrigger = false;
}

}  // namespace orchard
