/*
 * Samples bound curves into a list of values, mixes two such lists for a cross-fade, and writes
 * the result to the scene. Pose values only point into the bindings they were sampled from, for
 * the curve as well as the asset, so those vectors must stay alive and unresized until WritePose
 * returns.
 */
#include "platform/anim/pose.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.hpp"

namespace orchard {

namespace {

// Compares path and property text because the two sides of a fade come from separate bindings, so
// their pointers differ even for one target.
bool SameTarget(const PoseValue& a, const PoseValue& b) {
  return a.binding->curve->path == b.binding->curve->path && a.binding->curve->property == b.binding->curve->property;
}

float& AxisOf(Vec3& vector, int axis) { return axis == 0 ? vector.x : axis == 1 ? vector.y : vector.z; }

void WriteTransformAxis(Transform& transform, const AnimatedProperty& target, float value) {
  switch (target.kind) {
    case AnimatedProperty::Kind::Position: {
      Vec3 position = transform.localPosition();
      AxisOf(position, target.axis) = value;
      transform.SetLocalPosition(position);
      return;
    }
    // The transform is set as a whole vector, so the current one is read back first to keep the
    // other two axes.
    case AnimatedProperty::Kind::Rotation: {
      Vec3 euler = transform.localEulerAngles();
      AxisOf(euler, target.axis) = value;
      transform.SetLocalEulerAngles(euler);
      return;
    }
    case AnimatedProperty::Kind::Scale: {
      Vec3 scale = transform.localScale();
      AxisOf(scale, target.axis) = value;
      transform.SetLocalScale(scale);
      return;
    }
    case AnimatedProperty::Kind::Active:
    case AnimatedProperty::Kind::Field: return;
  }
}

}  // namespace

void SamplePose(const std::vector<BoundCurve>& bindings, float seconds, std::vector<PoseValue>& pose) {
  for (const BoundCurve& binding : bindings) {
    PoseValue value{&binding};
    if (binding.curve->animatesAssets())
      value.asset = &binding.assets[binding.curve->AssetKeyAt(seconds)];
    else
      value.number = binding.curve->NumberAt(seconds, binding.stepped());
    pose.push_back(value);
  }
}

std::vector<PoseValue> Blend(const std::vector<PoseValue>& from, const std::vector<PoseValue>& to, float weight) {
  std::vector<PoseValue> mixed = to;
  for (const PoseValue& old : from) {
    PoseValue* match = nullptr;
    for (PoseValue& value : mixed)
      if (SameTarget(value, old)) match = &value;
    // Adding to the list may move its elements, but that happens only when no match is held, and
    // the match is looked up afresh for each old value. Mixing 0 towards 10 at weight 0.5 gives 0
    // + (10 - 0) * 0.5 = 5; if either side is stepped, the value copied from `to` stays.
    if (!match)
      mixed.push_back(old);
    else if (!match->binding->stepped() && !old.binding->stepped())
      match->number = old.number + (match->number - old.number) * weight;
  }
  return mixed;
}

void WritePose(const std::vector<PoseValue>& pose) {
  std::vector<std::pair<Component*, std::vector<FieldWrite>>> fieldWrites;
  for (const PoseValue& value : pose) {
    const BoundCurve& binding = *value.binding;
    GameObject* object = binding.object.get();
    if (!object) continue;
    const AnimatedProperty& target = binding.curve->target;
    if (target.isTransform()) {
      WriteTransformAxis(object->transform(), target, value.number);
    } else if (target.kind == AnimatedProperty::Kind::Active) {
      object->SetActive(value.number > 0.5f);
    } else if (Component* component = binding.component.get()) {
      // Holds a view of the field name and a pointer to the asset, so both must last until
      // WriteFields below.
      FieldWrite write{target.field, target.channel, value.number, value.asset};
      auto group = std::find_if(fieldWrites.begin(), fieldWrites.end(),
                                [&](const auto& entry) { return entry.first == component; });
      if (group == fieldWrites.end())
        fieldWrites.push_back({component, {write}});
      else
        group->second.push_back(write);
    }
  }
  // Runs after the loop, so the pose's transforms and active flags are already set when component
  // fields are written.
  for (const auto& [component, writes] : fieldWrites) WriteFields(*component, writes);
}

}  // namespace orchard
