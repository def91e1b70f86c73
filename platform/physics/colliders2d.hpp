#pragma once
// 2D colliders: box, circle and polygon. A collider is a shape of the nearest Rigidbody2D on its object
// or an ancestor that is in the world; with none it is a static shape that follows its transform
// (position, rotation and scale), also when the transform is animated or written by code.
//
// A collider takes part while it is enabled on an object active in the hierarchy. The enabled flag,
// `isTrigger`, the shape fields, the object's layer and its transform are read at each fixed step;
// a change takes effect at the next step, and contacts that exist already are filtered again (a contact
// that passes keeps going: turning a trigger solid while it overlaps does not begin it again). A change of
// size, scale or place on the host reshapes it in place, so an overlap that goes on does not begin again;
// only a change of kind or of a polygon's point count rebuilds it, and its overlaps then begin anew.
// Triggers (and solids touching triggers) report OnTriggerEnter to the components of both objects after
// the step that began the contact (see PhysicsWorld for the order). Solid-only contacts collide but
// report nothing.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace orchard {

// The shape of a collider in its object's local space (before the object's scale).
struct ColliderShape {
  enum class Kind { Circle, Polygon };
  Kind kind = Kind::Polygon;
  Vec2 center;               // circles
  float radius = 0;          // circles
  std::vector<Vec2> points;  // polygons: convex, 3 to 8 points

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;

  void VisitFields(FieldVisitor& visitor) override;
  void Awake() override;

  // Writes this collider's shape into `shape` (reusing its storage).
  virtual void DescribeShape(ColliderShape& shape) const = 0;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

  void VisitFields(FieldVisitor& visitor) override;
  void DescribeShape(ColliderShape& shape) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // scaled by the larger of the object's |x| and |y| scale

  void VisitFields(FieldVisitor& visitor) override;
  void DescribeShape(ColliderShape& shape) const override;
};

class PolygonCollider2D : public Collider2D {
 public:
  // A convex outline of 3 to 8 points, relative to `offset`. Any other outline is reported as an error
  // (with the object path) at the step that would build it, and the collider takes no part.
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  void VisitFields(FieldVisitor& visitor) override;
  void DescribeShape(ColliderShape& shape) const override;
};

}  // namespace orchard
