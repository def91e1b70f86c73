#pragma once
// The transform of a scene object: local position, local Euler rotation (degrees) and local scale
// relative to the parent, plus the tree links. Every object has exactly one, reached through
// GameObject::transform() or Component::transform().
//
// Tree edits (SetParent, SetAsLastSibling) take effect at once, also during a traversal: the runtime's
// passes work on snapshots. Making an object a child of an inactive parent deactivates it in the
// hierarchy at once (OnDisable runs inside SetParent), and the reverse activates it.
// A destroyed child stays in its parent's children until the end of the frame.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace orchard {

class GameObject;
class Scene;

class Transform {
 public:
  Transform(GameObject& owner, Scene& scene);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  // Inline, as writeStamp: every-frame code and the physics step call them for each object.
  void SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    touched();
  }
  // Euler angles in degrees, as last written (not normalised).
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale);

  // World position: the parent's world transform applied to the local position.
  Vec3 position() const;
  void SetPosition(Vec3 position);
  // Sets the world x and y and keeps the world z (physics writes its bodies' places so).
  void SetPositionXY(Vec2 position);
  // World rotation as Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 degrees);
  // SetPositionXY followed by SetEulerAngles({0, 0, degrees}), with the same results, in one walk up the
  // parents and one write (physics writes its bodies' poses so, every step).
  void SetPlanarPose(Vec2 position, float degrees);
  Quat rotation() const;
  void SetRotation(Quat rotation);
  // Product of the scales from the root down to here (exact only without rotated non-uniform parents).
  Vec3 lossyScale() const;

  // Moves by `delta` in world space.
  void Translate(Vec3 delta);
  // Rotates by `degrees` about the object's own axes (for a 2D spin: Rotate({0, 0, -20})).
  void Rotate(Vec3 degrees);

  // World point of a local point, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  Transform& root();
  // Makes this a child of `parent` (nullptr: a root), appended as the last child. With
  // `worldPositionStays` the world position, rotation and scale are kept; otherwise the local values.
  // Refuses (std::logic_error) to parent an object under itself or its own descendant.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Detaches every child, keeping world positions; they become roots.
  void DetachChildren();

  int childCount() const { return static_cast<int>(children_.size()); }
  // Child by index, doomed children included until the end of the frame. Throws std::out_of_range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  // The descendant at `path` ("A/B/C", names separated by '/'), inactive objects included; the first
  // child of each name matches. nullptr when there is none.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // A stamp that grows whenever this transform or one of its ancestors is written (values or parent).
  // Other modules compare it with the stamp they last saw (physics: move a body to a written transform).
  uint64_t writeStamp() const {
    uint64_t stamp = 0;
    for (const Transform* at = this; at; at = at->parent_)
      if (at->stamp_ > stamp) stamp = at->stamp_;
    return stamp;
  }

 private:
  friend class Scene;
  void touched() { stamp_ = writeStamps_++; }
  // The local rotation as a quaternion, worked out once per write: the children of a turning object
  // convert through it many times a step.
  Quat localRotation() const;
  // InverseTransformPoint in the plane, for a transform whose rotations up to the root all turn about z
  // alone: one turn in the plane per level instead of two quaternion products (physics writes its
  // bodies' poses through it every step).
  Vec2 planarInverseTransformPoint(Vec2 world) const;

  // What a write touches first, so that it mostly stays on one cache line.
  GameObject& owner_;
  Transform* parent_ = nullptr;
  uint64_t stamp_ = 0;
  uint64_t& writeStamps_;  // the scene's counter, which gives every write a new stamp
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
  std::vector<Transform*> children_;
  mutable Quat rotationCache_;
  mutable uint64_t rotationCacheStamp_ = 0;  // the stamp rotationCache_ was made at; stamps start at 1
};

}  // namespace orchard
