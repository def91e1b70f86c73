#include "platform/core/math.hpp"

#include <numbers>

namespace orchard {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

Quat AxisAngle(float ax, float ay, float az, float degrees) {
  // The identity exactly as the formula gives it, without the sine and cosine: most angles of a 2D scene are 0.
  if (degrees == 0) return {};
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {std::cos(half), ax * s, ay * s, az * s};
}

// Wraps into [0, 360); tiny negative values from rounding become 0, not 360.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f - 1e-4f) wrapped = 0;
  return wrapped;
}

}  // namespace

Quat operator*(Quat a, Quat b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quat Quat::FromEuler(Vec3 degrees) {
  return AxisAngle(0, 1, 0, degrees.y) * AxisAngle(1, 0, 0, degrees.x) * AxisAngle(0, 0, 1, degrees.z);
}

Vec3 Quat::ToEuler() const {
  // Inverse of R = Ry * Rx * Rz: x from the (2,1) element, then y and z from the remaining ones.
  float sinX = 2.0f * (w * x - y * z);
  sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
  float ex = std::asin(sinX);
  float ey;
  float ez;
  if (std::fabs(sinX) < 0.99999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {  // gimbal lock: put the whole remaining turn into y
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Vec3 Quat::Rotate(Vec3 v) const {
  Quat p{0, v.x, v.y, v.z};
  Quat r = *this * p * Inverse();
  return {r.x, r.y, r.z};
}

}  // namespace orchard
