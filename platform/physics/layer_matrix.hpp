#pragma once
// Which physics layers collide with which: a symmetric 32 × 32 matrix, every pair colliding by default.
// A layer is GameObject::layer; objects on a layer outside 0..31 collide with everything.

#include <array>
#include <cstdint>

namespace orchard {

class LayerCollisionMatrix {
 public:
  static constexpr int layerCount = 32;

  // Whether colliders on layers a and b may touch (also for triggers).
  bool Collides(int a, int b) const;
  // Sets the pair (and its mirror). Throws std::out_of_range naming the layer when a or b is outside 0..31.
  void SetCollides(int a, int b, bool collide);
  // Every pair collides again.
  void Reset();

  friend bool operator==(const LayerCollisionMatrix&, const LayerCollisionMatrix&) = default;

 private:
  static bool inRange(int layer) { return layer >= 0 && layer < layerCount; }
  std::array<uint32_t, layerCount> masks_ = allColliding();
  static std::array<uint32_t, layerCount> allColliding();
};

}  // namespace orchard
