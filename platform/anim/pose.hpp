#pragma once
// A pose: the values a layer's bound curves give at one moment, possibly a cross-fade of two states,
// and the writing of them into the scene.

#include <vector>

#include "platform/anim/clip_binding.hpp"

namespace orchard {

struct PoseValue {
  const BoundCurve* binding = nullptr;
  float number = 0;
  const AssetRefBase* asset = nullptr;  // asset keys: the key in force
};

// Appends the value of every binding at clip time `seconds` to `pose`.
void SamplePose(const std::vector<BoundCurve>& bindings, float seconds, std::vector<PoseValue>& pose);

// The cross-fade from `from` to `to` at `weight` (0: all `from`, 1: all `to`). Values of one target
// (same path and property) in both are mixed linearly, except stepped ones, which take `to`'s value;
// a target only one side animates keeps that side's value.
std::vector<PoseValue> Blend(const std::vector<PoseValue>& from, const std::vector<PoseValue>& to, float weight);

// Writes the pose: transform axes and active flags directly, component fields through reflection (one
// pass per component). Targets whose object or component is gone are skipped.
void WritePose(const std::vector<PoseValue>& pose);

}  // namespace orchard
