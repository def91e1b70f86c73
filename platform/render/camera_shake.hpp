#pragma once
// Camera shake on the object that holds the main camera ("CamShake"): each shake moves the object away from
// its rest position by smooth noise, strength `magnitude` × positionInfluence world units, with `roughness` noise periods a second, rising linearly over its
// fade-in and dying linearly over its fade-out. Shakes started while others run add to them. The noise
// seeds come from the runtime's random generator, so a seeded run shakes the same way every time.
// The rest position is the object's local position when no shake runs; while shaking the component owns
// the object's local position. The camera's view does not rotate, so neither does the shake.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class CameraShake : public Component {
 public:
  // What Shake() (a call by name, from an animation event or a button) starts.
  float magnitude = 2.0f;
  float roughness = 10.0f;
  float fadeInTime = 0.0f;
  float fadeOutTime = 0.5f;
  Vec2 positionInfluence{0.15f, 0.15f};

  static void Methods(MethodTable<CameraShake>& m) { m.add("Shake", &CameraShake::Shake); }
  void VisitFields(FieldVisitor& v) override;

  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  void Shake() { ShakeOnce(magnitude, roughness, fadeInTime, fadeOutTime); }
  int shakeCount() const { return static_cast<int>(shakes_.size()); }

  void Update() override;
  void OnDisable() override;

 private:
  struct Shake1 {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0;
    float tick = 0;
    uint32_t seed[2];
  };
  void restore();

  std::vector<Shake1> shakes_;
  Vec3 restPosition_;
};

}  // namespace orchard
