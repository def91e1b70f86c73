#pragma once
// An animation curve: keys (time, value, inTangent, outTangent) sorted by time, evaluated by cubic
// Hermite interpolation between neighbouring keys (tangents are slopes, value per second) and clamped
// outside them: before the first key the first value, after the last key the last value.
// Scene files and the field reflection carry it as a list of keys.

#include <vector>

namespace orchard {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time here; two keys at the same time make a step.
  explicit Curve(std::vector<CurveKey> keys);

  // Value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  // Times of the first and last key; 0 for a curve without keys.
  float firstKeyTime() const;
  float lastKeyTime() const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  friend bool operator==(const Curve&, const Curve&) = default;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace orchard
