/*
 * Keeps one 32-bit mask per layer, in which bit b of mask a says whether the two collide.
 * SetCollides writes both mirrored bits, so Collides reads only one.
 */
#include "platform/physics/layer_matrix.hpp"

#include <stdexcept>
#include <string>

namespace orchard {

std::array<uint32_t, LayerCollisionMatrix::layerCount> LayerCollisionMatrix::allColliding() {
  std::array<uint32_t, layerCount> masks{};
  masks.fill(0xFFFFFFFFu);
  return masks;
}

bool LayerCollisionMatrix::Collides(int a, int b) const {
  if (!inRange(a) || !inRange(b)) return true;
  return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

void LayerCollisionMatrix::SetCollides(int a, int b, bool collide) {
  // Both layers are checked before either mask is written, so a throw leaves the matrix unchanged.
  for (int layer : {a, b})
    if (!inRange(layer))
      throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0.." + std::to_string(layerCount - 1));
  // For layers 8 and 0 this changes bit 0 of mask 8, then bit 8 of mask 0.
  auto set = [collide](uint32_t& mask, int bit) {
    if (collide)
      mask |= 1u << bit;
    else
      mask &= ~(1u << bit);
  };
  set(masks_[static_cast<size_t>(a)], b);
  set(masks_[static_cast<size_t>(b)], a);
}

void LayerCollisionMatrix::Reset() { masks_ = allColliding(); }

}  // namespace orchard
