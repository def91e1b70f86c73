/*
 * Stores only local values and works out world position, rotation and scale on request by
 * following the parent links to the root. World setters convert their argument through the parent
 * and then write local values. Each such write takes a new stamp from the scene's counter, which
 * also marks the cached local quaternion as stale. Where every level involved turns about z alone,
 * rotations are handled by adding angles; otherwise they go through quaternions.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace orchard {
namespace {

float WrapDegrees(float degrees) {
  // Within a turn either side of [0, 360), the same values fmod would give (exact there), without its cost.
  if (degrees >= 0 && degrees < 360.0f) return degrees;
  // Adding or subtracting one turn covers the near cases: -90 becomes 270, and 450 becomes 90 on
  // the next line. Angles further out, and NaN, go on to fmod.
  if (degrees > -360.0f && degrees < 0) return degrees + 360.0f;
  if (degrees >= 360.0f && degrees < 720.0f) return degrees - 360.0f;
  float wrapped = std::fmod(degrees, 360.0f);
  return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

// Rotation about the screen axis only: composing such rotations is adding their angles, exactly.
bool Planar(Vec3 euler) { return euler.x == 0 && euler.y == 0; }

}  // namespace

// The counter is held by reference, so all transforms of a scene draw from one sequence and
// writeStamp can compare stamps across ancestors by taking the largest.
Transform::Transform(GameObject& owner, Scene& scene) : owner_(owner), writeStamps_(scene.nextWriteStamp_) {}

Quat Transform::localRotation() const {
  // Any write makes the stamps differ, even a move that leaves the angles alone. Before the first
  // write both are 0 and the default quaternion is returned unconverted, so it has to stand for no
  // rotation.
  if (rotationCacheStamp_ != stamp_) {
    rotationCache_ = Quat::FromEuler(localEuler_);
    rotationCacheStamp_ = stamp_;
  }
  return rotationCache_;
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  touched();
}
void Transform::SetLocalScale(Vec3 scale) {
  localScale_ = scale;
  touched();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Order matters: scale, then rotate, then move. With scale 2, a z turn of 90 and position (5, 0,
  // 0), local (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
  Vec3 inParent = localPosition_ + localRotation().Rotate(Vec3::Scale(localScale_, local));
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in the opposite order, so the outermost ancestor is undone first and
  // this object's scale last.
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 unrotated = localRotation().Inverse().Rotate(inParent - localPosition_);
  return Vec3::Divide(unrotated, localScale_);
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetPositionXY(Vec2 position) {
  // Turns about z alone never mix z with x and y: there the local z stays what it is, and the world z
  // need not be computed.
  for (const Transform* at = parent_; at; at = at->parent_)
    if (!Planar(at->localEuler_)) return SetPosition({position.x, position.y, this->position().z});
  // The z of 0 is only a filler: it cannot reach x or y under z turns, and the z that comes back
  // is dropped.
  Vec3 local = parent_ ? parent_->InverseTransformPoint({position.x, position.y, 0}) : Vec3{position.x, position.y, 0};
  SetLocalPosition({local.x, local.y, localPosition_.z});
}

Quat Transform::rotation() const {
  Quat local = localRotation();
  return parent_ ? parent_->rotation() * local : local;
}

Vec3 Transform::eulerAngles() const {
  float planarSum = 0;
  for (const Transform* at = this; at; at = at->parent_) {
    if (!Planar(at->localEuler_)) return rotation().ToEuler();
    // Summing avoids the rounding of a trip through quaternions: a parent at 300 and a child at
    // 100 read as 40.
    planarSum += at->localEuler_.z;
  }
  return {0, 0, WrapDegrees(planarSum)};
}

void Transform::SetRotation(Quat rotation) {
  // World rotation is parent times local, so the parent's inverse goes on the left. The result is
  // stored as Euler angles, the form every other method starts from.
  SetLocalEulerAngles((parent_ ? parent_->rotation().Inverse() * rotation : rotation).ToEuler());
}

void Transform::SetEulerAngles(Vec3 degrees) {
  if (!Planar(degrees)) return SetRotation(Quat::FromEuler(degrees));
  float parentZ = 0;
  for (const Transform* at = parent_; at; at = at->parent_) {
    if (!Planar(at->localEuler_)) return SetRotation(Quat::FromEuler(degrees));
    parentZ += at->localEuler_.z;
  }
  // A world angle of 10 under parents that add up to 30 gives -20, stored as 340.
  SetLocalEulerAngles({0, 0, WrapDegrees(degrees.z - parentZ)});
}

void Transform::SetPlanarPose(Vec2 position, float degrees) {
  float parentZ = 0;
  for (const Transform* at = parent_; at; at = at->parent_) {
    // Only the ancestors are tested, because this object's own angles are about to be replaced.
    // The slower path makes two writes and so takes two stamps.
    if (!Planar(at->localEuler_)) {
      SetPositionXY(position);
      SetEulerAngles({0, 0, degrees});
      return;
    }
    parentZ += at->localEuler_.z;
  }
  Vec2 local = parent_ ? parent_->planarInverseTransformPoint(position) : position;
  // The fields are set directly, not through the setters, so that the whole pose takes a single
  // stamp.
  localPosition_ = {local.x, local.y, localPosition_.z};
  localEuler_ = {0, 0, WrapDegrees(degrees - parentZ)};
  touched();
}

Vec2 Transform::planarInverseTransformPoint(Vec2 world) const {
  Vec2 inParent = parent_ ? parent_->planarInverseTransformPoint(world) : world;
  // The cached rotation is (cos θ/2, 0, 0, sin θ/2): its turn in the plane is (cos θ, sin θ).
  Quat q = localRotation();
  // These are the double-angle formulas. At 90 degrees w and z are both about 0.707, giving cos 0
  // and sin 1, and the offset (0, 2) turns back to (2, 0) below.
  float cos = q.w * q.w - q.z * q.z;
  float sin = 2 * q.w * q.z;
  float dx = inParent.x - localPosition_.x;
  float dy = inParent.y - localPosition_.y;
  Vec3 unrotated = Vec3::Divide({cos * dx + sin * dy, cos * dy - sin * dx, 0}, localScale_);
  return {unrotated.x, unrotated.y};
}

Vec3 Transform::lossyScale() const { return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::Translate(Vec3 delta) { SetPosition(position() + delta); }

void Transform::Rotate(Vec3 degrees) {
  if (Planar(localEuler_) && Planar(degrees)) {
    // fmod keeps the sign and stops a long spin from growing until float loses precision: 350 plus
    // 20 is stored as 10, and -350 minus 20 as -10.
    SetLocalEulerAngles({0, 0, std::fmod(localEuler_.z + degrees.z, 360.0f)});
    return;
  }
  // The new turn is multiplied on the right, which applies it about the object's own axes.
  SetLocalEulerAngles((localRotation() * Quat::FromEuler(degrees)).ToEuler());
}

Transform& Transform::root() {
  Transform* at = this;
  while (at->parent_) at = at->parent_;
  return *at;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  owner_.scene().setParent(*this, parent, worldPositionStays);
}

void Transform::DetachChildren() {
  // The loop runs over a copy because each SetParent call takes a child out of children_.
  std::vector<Transform*> children = children_;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("\"" + owner_.path() + "\" has no child " + std::to_string(index) + " (it has " +
                            std::to_string(childCount()) + ")");
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // Roots have no parent to list them, so the scene's list serves as their siblings. The search is
  // linear, and -1 means this transform is not in the list.
  const std::vector<Transform*>& siblings = parent_ ? parent_->children_ : owner_.scene().roots();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::SetAsLastSibling() {
  std::vector<Transform*>& siblings = parent_ ? parent_->children_ : owner_.scene().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return;
  // Moves this one to the end and keeps the order of the rest: B in A, B, C, D gives A, C, D, B. A
  // stamp is taken even if it was last already.
  std::rotate(it, it + 1, siblings.end());
  touched();
}

Transform* Transform::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  const Transform* at = this;
  while (true) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : at->children_)
      if (child->owner_.name == name) {
        next = child;
        break;
      }
    // There is no backtracking: if the first child named A has no B, "A/B" gives nullptr even when
    // a second A has one.
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) return const_cast<Transform*>(at);
    // After a trailing slash the remaining path is empty, so "A/" looks for a child of A with an
    // empty name.
    path.remove_prefix(slash + 1);
  }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* at = this; at; at = at->parent_)
    if (at == &ancestor) return true;
  return false;
}

}  // namespace orchard
