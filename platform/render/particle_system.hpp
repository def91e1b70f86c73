#pragma once
// A simple particle emitter. It plays when its object is shown (OnEnable with playOnAwake), emits a burst at
// the start of each play and `rateOverTime` particles a second while it plays, for `duration` seconds (again
// and again when looping). Particles start at the object's world position, fly at startSpeed in a random
// direction within `spreadAngle` degrees around the object's up, fall with gravityModifier × 9.81, and fade
// out over their lifetime. Directions come from the runtime's random generator (reproducible runs).
// Particles live in world space and are drawn with the sprite (a square of startSize without one), tinted by
// startColor, sorted like sprite renderers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/sorting.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class ParticleSystem : public Component {
 public:
  AssetRef<Sprite> sprite;
  Color startColor;
  float startLifetime = 0.6f;
  float startSpeed = 3.0f;
  float startSize = 0.25f;
  float gravityModifier = 1.0f;
  float spreadAngle = 360.0f;
  float rateOverTime = 0.0f;
  int32_t burstCount = 12;
  int32_t maxParticles = 200;
  float duration = 0.5f;
  bool looping = false;
  bool playOnAwake = true;
  std::string sortingLayerName = "Effects";
  int32_t sortingOrder = 0;

  static void Methods(MethodTable<ParticleSystem>& m);
  void VisitFields(FieldVisitor& v) override;

  void Play();
  // Stops emitting; live particles run out.
  void Stop();
  // Removes every particle.
  void Clear();
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  SortingKey sortingKey() const { return {SortingLayerRank(sortingLayerName), sortingOrder}; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Appends one quad per particle.
  void AppendTo(DrawList& list) const;

 private:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
  };
  void Emit(int count);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  float playTime_ = 0;
  float emitDebt_ = 0;
};

}  // namespace orchard
