/*
 * Moves its object by the sum of the running shakes. ShakeOnce notes the rest position and adds a
 * shake; Update ages each one, adds up noise times envelope, drops the finished ones and places
 * the object. When the last shake ends, or the component is disabled, the object returns to the
 * rest position.
 */
#include "platform/render/camera_shake.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/render/camera.hpp"

namespace orchard {
namespace {

// Mixes seed and index into a repeatable value. Dividing by half the 32-bit maximum gives 0 to 2,
// and subtracting 1 gives -1 to 1.
float LatticeValue(uint32_t seed, int32_t at) {
  uint32_t h = seed ^ (static_cast<uint32_t>(at) * 0x9E3779B1u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return static_cast<float>(h) / 2147483647.5f - 1.0f;
}

// Smooth noise in [-1, 1]: lattice values eased between whole ticks.
float SmoothNoise(uint32_t seed, float tick) {
  float whole = std::floor(tick);
  float f = tick - whole;
  // The curve is flat at both ends, so the motion has no kink at whole ticks; f = 0.25 gives about
  // 0.156 and 0.5 gives 0.5.
  float eased = f * f * (3 - 2 * f);
  int32_t at = static_cast<int32_t>(whole);
  return LatticeValue(seed, at) + (LatticeValue(seed, at + 1) - LatticeValue(seed, at)) * eased;
}

// Zero fade times never reach a division: age is not below a fadeIn of 0, and a fadeOut of 0
// returns early. With fadeIn 0 and fadeOut 0.5, an age of 0.25 gives 0.5.
float Envelope(float age, float fadeIn, float fadeOut) {
  if (age < fadeIn) return age / fadeIn;
  if (fadeOut <= 0) return 0;
  return std::max(0.0f, 1.0f - (age - fadeIn) / fadeOut);
}

}  // namespace

void CameraShake::VisitFields(FieldVisitor& v) {
  v.field("magnitude", magnitude);
  v.field("roughness", roughness);
  v.field("fadeInTime", fadeInTime);
  v.field("fadeOutTime", fadeOutTime);
  v.field("positionInfluence", positionInfluence);
}

void CameraShake::ShakeOnce(float shakeMagnitude, float shakeRoughness, float fadeIn, float fadeOut) {
  // Taken only while idle; during a shake the local position includes an offset, which would
  // become part of the rest position.
  if (shakes_.empty()) restPosition_ = transform().localPosition();
  Shake1 shake{shakeMagnitude, shakeRoughness, std::max(0.0f, fadeIn), std::max(0.0f, fadeOut), 0, 0, {}};
  for (uint32_t& seed : shake.seed) seed = static_cast<uint32_t>(runtime().random().Range(0, 0x7FFFFFFF));
  shakes_.push_back(shake);
}

void CameraShake::Update() {
  if (shakes_.empty()) return;
  float dt = runtime().time().deltaTime();
  Vec2 sum;
  for (Shake1& shake : shakes_) {
    shake.age += dt;
    shake.tick += dt * shake.roughness;
    float strength = shake.magnitude * Envelope(shake.age, shake.fadeIn, shake.fadeOut);
    sum = sum + Vec2{SmoothNoise(shake.seed[0], shake.tick), SmoothNoise(shake.seed[1], shake.tick)} * strength;
  }
  std::erase_if(shakes_, [](const Shake1& s) { return s.age >= s.fadeIn + s.fadeOut; });
  if (shakes_.empty()) {
    restore();
    return;
  }
  // Set from the rest position and not added to the current one, so offsets do not pile up from
  // frame to frame.
  transform().SetLocalPosition(restPosition_ + Vec3{sum.x * positionInfluence.x, sum.y * positionInfluence.y, 0});
}

void CameraShake::OnDisable() {
  // With no shake running, restPosition_ may be out of date, and restoring it would move the
  // object.
  if (!shakes_.empty()) restore();
  shakes_.clear();
}

void CameraShake::restore() {
  transform().SetLocalPosition(restPosition_);
}

}  // namespace orchard
