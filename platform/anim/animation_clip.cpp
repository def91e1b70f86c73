#include "platform/anim/animation_clip.hpp"

#include <algorithm>

namespace orchard {

namespace {

// Index of the last key at or before `seconds` (0 before the first key).
template <class Key>
size_t KeyInForce(const std::vector<Key>& keys, float seconds) {
  auto next = std::upper_bound(keys.begin(), keys.end(), seconds, [](float t, const Key& key) { return t < key.time; });
  return next == keys.begin() ? 0 : static_cast<size_t>(next - keys.begin()) - 1;
}

}  // namespace

float ClipCurve::NumberAt(float seconds, bool stepped) const {
  if (numberKeys.empty()) return 0;
  if (stepped || interpolation == Interpolation::Step) return numberKeys[KeyInForce(numberKeys, seconds)].value;
  return shape.Evaluate(seconds);
}

size_t ClipCurve::AssetKeyAt(float seconds) const { return KeyInForce(assetKeys, seconds); }

}  // namespace orchard
