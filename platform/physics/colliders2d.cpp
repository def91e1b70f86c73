/*
 * Lists the colliders' fields for a visitor and turns them into the unscaled local shape that the
 * physics sync compares with the one a fixture was built from. The sync passes one scratch shape
 * for all colliders, so each DescribeShape must set every member.
 */
#include "platform/physics/colliders2d.hpp"

#include "platform/physics/physics_world_access.hpp"

namespace orchard {

void Collider2D::VisitFields(FieldVisitor& visitor) {
  visitor.field("isTrigger", isTrigger);
  visitor.field("offset", offset);
}

void Collider2D::Awake() { TrackInWorld(*this); }

void BoxCollider2D::VisitFields(FieldVisitor& visitor) {
  Collider2D::VisitFields(visitor);
  visitor.field("size", size);
}

void BoxCollider2D::DescribeShape(ColliderShape& shape) const {
  Vec2 half = size * 0.5f;
  shape.kind = ColliderShape::Kind::Polygon;
  // Circle members count in the comparison too: a radius left by another collider would look like
  // a change.
  shape.center = {};
  shape.radius = 0;
  // Counter-clockwise from the lower left: size (2, 1) at offset (1, 0) gives (0, -0.5), (2,
  // -0.5), (2, 0.5), (0, 0.5).
  shape.points.assign({offset + Vec2{-half.x, -half.y}, offset + Vec2{half.x, -half.y}, offset + Vec2{half.x, half.y},
                       offset + Vec2{-half.x, half.y}});
}

void CircleCollider2D::VisitFields(FieldVisitor& visitor) {
  Collider2D::VisitFields(visitor);
  visitor.field("radius", radius);
}

void CircleCollider2D::DescribeShape(ColliderShape& shape) const {
  shape.kind = ColliderShape::Kind::Circle;
  shape.center = offset;
  shape.radius = radius;
  shape.points.clear();
}

void PolygonCollider2D::VisitFields(FieldVisitor& visitor) {
  Collider2D::VisitFields(visitor);
  visitor.field("points", points);
}

void PolygonCollider2D::DescribeShape(ColliderShape& shape) const {
  shape.kind = ColliderShape::Kind::Polygon;
  shape.center = {};
  shape.radius = 0;
  shape.points.clear();
  for (Vec2 point : points) shape.points.push_back(offset + point);
}

}  // namespace orchard
