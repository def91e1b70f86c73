/*
 * Sorts the keys once at construction, so that an evaluation can clamp against the ends, find its
 * segment by binary search and blend the two keys around the time.
 */
#include "platform/core/curve.hpp"

#include <algorithm>

namespace orchard {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys of equal time keep their given order, which decides the value on each side of
  // a step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; the segment is [next - 1, next].
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
  const CurveKey& a = *(next - 1);
  const CurveKey& b = *next;
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float s = (time - a.time) / span;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Slopes are per second, so `span` scales them to the segment. Values 0 and 10, span 2, slopes 4
  // and 0 at s = 0.5: 0.125 * 2 * 4 + 0.5 * 10 = 6.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float Curve::firstKeyTime() const { return keys_.empty() ? 0 : keys_.front().time; }
float Curve::lastKeyTime() const { return keys_.empty() ? 0 : keys_.back().time; }

}  // namespace orchard
