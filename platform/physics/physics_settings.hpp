#pragma once
// The scene's physics settings, as a component placed once in a scene file:
//
//     {"type": "PhysicsSettings", "fields": {
//        "gravity": [0, -9.81],
//        "ignoreLayerCollision": [{"layerA": 8, "layerB": 8}, {"layerA": 8, "layerB": 0}]}}
//
// When it is awoken it sets the world's gravity and its layer matrix: every pair of layers collides
// except the pairs listed. A layer outside 0..31 is an error naming the field (logged with the object
// path) and leaves the world's settings as they were.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace orchard {

struct LayerPair {
  int32_t layerA = 0;
  int32_t layerB = 0;

  void VisitFields(FieldVisitor& visitor);
};

class PhysicsSettings : public Component {
 public:
  Vec2 gravity{0, -9.81f};
  std::vector<LayerPair> ignoreLayerCollision;

  void VisitFields(FieldVisitor& visitor) override;
  void Awake() override;
};

}  // namespace orchard
