/*
 * Resolves a clip's curves to live objects, once, so that playing them needs no more lookups by
 * name. BindClip walks the curves and finds each one's object by path; for a curve on a component
 * field, BindField then finds the component, probes the field and loads the assets of asset keys.
 * A check that fails gives back a reason, which BindClip logs before it goes on to the next curve.
 */
#include "platform/anim/clip_binding.hpp"

#include <optional>

#include "platform/core/runtime.hpp"

namespace orchard {

namespace {

// Skips components marked for destruction, so one that is on its way out is not bound. With two of
// the same type, the first in the object's list wins.
Component* ComponentNamed(GameObject& object, const std::string& typeName) {
  for (Component* component : object.components())
    if (!component->markedForDestroy() && component->type().name() == typeName) return component;
  return nullptr;
}

// Resolves a curve on a component field; returns the reason when it cannot be bound.
std::optional<std::string> BindField(BoundCurve& bound, GameObject& object, Runtime& runtime) {
  const AnimatedProperty& target = bound.curve->target;
  Component* component = ComponentNamed(object, target.componentType);
  if (!component) return "the object has no " + target.componentType;
  FieldInfo info = ProbeField(*component, target.field);
  if (info.kind == FieldKind::Missing) return target.componentType + " has no field \"" + target.field + "\"";
  if (info.kind == FieldKind::NotAnimatable)
    return target.componentType + "." + target.field + " cannot be animated (a bool, integer, float, colour, " +
           "vector or asset field that scene files set can)";
  if (!TakesChannel(info.kind, target.channel))
    return "a channel that " + target.componentType + "." + target.field + " does not have";
  // Two yes/no answers must agree: an asset field with number keys and a float field with asset
  // keys both fail here.
  if ((info.kind == FieldKind::Asset) != bound.curve->animatesAssets())
    return info.kind == FieldKind::Asset ? "an asset field needs asset keys ([time, \"path\"])"
                                         : "asset keys need an asset field";
  for (const AssetKey& key : bound.curve->assetKeys) {
    try {
      bound.assets.push_back(runtime.assets().Load(info.assetKind, key.path));
    } catch (const AssetError& error) {
      return std::string(error.what());
    }
  }
  // Set only once every check has passed. After a failed asset load the half-filled binding is
  // dropped by BindClip.
  bound.component = component;
  bound.fieldKind = info.kind;
  return std::nullopt;
}

}  // namespace

// fieldKind is filled in for Field targets only, so the target's kind has to be tested first.
bool BoundCurve::stepped() const {
  if (curve->target.kind == AnimatedProperty::Kind::Active) return true;
  if (curve->target.kind != AnimatedProperty::Kind::Field) return false;
  return fieldKind == FieldKind::Bool || fieldKind == FieldKind::Int || fieldKind == FieldKind::Asset;
}

std::vector<BoundCurve> BindClip(const AnimationClip& clip, const std::string& clipPath, GameObject& root,
                                 Runtime& runtime) {
  std::vector<BoundCurve> bindings;
  for (const ClipCurve& curve : clip.curves) {
    BoundCurve bound;
    // Points into the clip's own vector, so that vector must not change while bindings exist.
    bound.curve = &curve;
    Transform* at = curve.path.empty() ? &root.transform() : root.transform().Find(curve.path);
    std::optional<std::string> problem;
    if (!at) {
      problem = "no object \"" + curve.path + "\" below the animator";
    } else {
      bound.object = at->gameObject();
      if (curve.target.kind == AnimatedProperty::Kind::Field) problem = BindField(bound, at->gameObject(), runtime);
    }
    if (problem) {
      runtime.log().Error(root.path() + ": animation \"" + clipPath + "\": curve \"" +
                          (curve.path.empty() ? "" : curve.path + ":") + curve.property + "\" left out: " + *problem);
      continue;
    }
    bindings.push_back(std::move(bound));
  }
  return bindings;
}

}  // namespace orchard
