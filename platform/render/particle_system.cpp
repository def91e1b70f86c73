/*
 * Simulates an emitter's particles on the CPU and turns them into quads. Play restarts the clock
 * and emits a burst; Update then moves and ages the live particles, removes the expired ones and
 * asks Emit for the share due this frame, so a new particle starts at age zero and first moves in
 * the next Update. AppendTo reads the same list and changes nothing. Disabling the object ends
 * emission and drops its particles at once.
 */
#include "platform/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/runtime.hpp"

namespace orchard {

void ParticleSystem::Methods(MethodTable<ParticleSystem>& m) {
  m.add("Play", &ParticleSystem::Play);
  m.add("Stop", &ParticleSystem::Stop);
  m.add("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.field("sprite", sprite);
  v.field("startColor", startColor);
  v.field("startLifetime", startLifetime);
  v.field("startSpeed", startSpeed);
  v.field("startSize", startSize);
  v.field("gravityModifier", gravityModifier);
  v.field("spreadAngle", spreadAngle);
  v.field("rateOverTime", rateOverTime);
  v.field("burstCount", burstCount);
  v.field("maxParticles", maxParticles);
  v.field("duration", duration);
  v.field("looping", looping);
  v.field("playOnAwake", playOnAwake);
  v.field("sortingLayerName", sortingLayerName);
  v.field("sortingOrder", sortingOrder);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
}

void ParticleSystem::Play() {
  emitting_ = true;
  playTime_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// Once maxParticles are alive the rest of `count` is dropped, not postponed.
void ParticleSystem::Emit(int count) {
  Vec3 origin = transform().position();
  // Angle zero points along +x, so the added 90 degrees makes an unrotated object fire along +y.
  float up = transform().eulerAngles().z + 90.0f;
  Random& random = runtime().random();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    float degrees = up + random.Range(-spreadAngle / 2, spreadAngle / 2);
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    float speed = startSpeed * random.Range(0.6f, 1.0f);
    particles_.push_back({{origin.x, origin.y}, {std::cos(radians) * speed, std::sin(radians) * speed}, 0});
  }
}

void ParticleSystem::Update() {
  float dt = runtime().time().deltaTime();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= 9.81f * gravityModifier * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= startLifetime; });
  if (!emitting_) return;
  playTime_ += dt;
  emitDebt_ += rateOverTime * dt;
  // The fraction is carried over: at 10 a second and 0.016 s frames the debt grows by 0.16, so the
  // seventh frame emits one particle and keeps 0.12.
  int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  Emit(due);
  if (playTime_ >= duration) {
    if (looping)
      Play();
    else
      emitting_ = false;
  }
}

void ParticleSystem::AppendTo(DrawList& list) const {
  float half = startSize / 2;
  for (const Particle& p : particles_) {
    Color tint = startColor;
    // At age 0.15 of a 0.6 lifetime, 0.75 of the alpha is left.
    tint.a *= std::clamp(1.0f - p.age / startLifetime, 0.0f, 1.0f);
    WorldQuad quad{{p.position + Vec2{-half, -half}, p.position + Vec2{half, -half}, p.position + Vec2{half, half},
                    p.position + Vec2{-half, half}}};
    if (sprite)
      list.AddQuad(sprite->picture(), sprite->pixels(), quad, tint);
    else
      list.AddQuad(nullptr, {}, quad, tint);
  }
}

}  // namespace orchard
