#pragma once
// Bindings: the curves of a clip resolved against the objects they animate. Resolution runs once per
// state entry (Animator), never per frame: it finds the object by path below the animator's object,
// the component by registered type name, checks the field's kind through reflection and loads the
// assets of asset keys. A curve that cannot be bound is logged (animator path, clip, curve, reason)
// and left out; the others still play.

#include <string>
#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/handles.hpp"
#include "platform/anim/animation_clip.hpp"
#include "platform/anim/field_access.hpp"

namespace orchard {

class GameObject;
class Runtime;

struct BoundCurve {
  const ClipCurve* curve = nullptr;  // owned by the clip, which the state keeps alive
  ObjectRef object;
  ComponentRefBase component;        // Field targets
  FieldKind fieldKind = FieldKind::Float;
  std::vector<AssetRefBase> assets;  // one per asset key, loaded at binding

  // Bool, integer and active-flag targets and asset keys change in steps; the rest interpolate.
  bool stepped() const;
};

// Binds every curve of `clip` (at `clipPath`, for messages) below `root`.
std::vector<BoundCurve> BindClip(const AnimationClip& clip, const std::string& clipPath, GameObject& root,
                                 Runtime& runtime);

}  // namespace orchard
