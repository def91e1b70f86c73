/*
 * Places a collider's local outline in its body's frame and checks it before Box2D sees it.
 * MakeBodyShape transforms the points or the circle, and polygons then go through ConvexProblem.
 * An empty string means the shape in the output is ready to use.
 */
#include "platform/physics/shape_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace orchard {
namespace {

float Cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// Box2D welds points closer than half a linear slop and asserts on what is left degenerate, so refuse
// such outlines here with a message instead.
std::string ConvexProblem(const b2Vec2* points, int count) {
  if (count < 3 || count > b2_maxPolygonVertices)
    return "a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points, not " + std::to_string(count);
  const float minEdge = 0.5f * b2_linearSlop;
  float area = 0;
  int turnSign = 0;
  for (int i = 0; i < count; ++i) {
    b2Vec2 a = points[i], b = points[(i + 1) % count], c = points[(i + 2) % count];
    if ((b - a).LengthSquared() <= minEdge * minEdge)
      return "points " + std::to_string(i) + " and " + std::to_string((i + 1) % count) + " coincide";
    float turn = Cross(b - a, c - b);
    // A straight corner gives 0 and is ignored; the others must all turn the same way, so either
    // winding passes, including one flipped by a negative scale.
    int sign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
    if (sign != 0 && turnSign != 0 && sign != turnSign) return "the outline is not convex";
    if (sign != 0) turnSign = sign;
    // Sums twice the signed area: a unit square gives 2 or -2, hence the absolute value and the
    // half below.
    area += Cross(a, b);
  }
  if (std::fabs(area) * 0.5f <= b2_linearSlop * b2_linearSlop) return "the outline has no area";
  return {};
}

}  // namespace

std::string MakeBodyShape(const ColliderShape& local, Vec2 scale, Vec2 offset, float angle, BodyShape& out) {
  b2Rot rotation(angle);
  b2Vec2 shift(offset.x, offset.y);
  auto place = [&](Vec2 p) { return b2Mul(rotation, b2Vec2(p.x * scale.x, p.y * scale.y)) + shift; };
  if (local.kind == ColliderShape::Kind::Circle) {
    out.isCircle = true;
    out.circle.m_p = place(local.center);
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 under scale (2, -3)
    // becomes 1.5.
    out.circle.m_radius = local.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // Written as a negation so that a NaN radius is refused too.
    if (!(out.circle.m_radius > b2_linearSlop)) return "the circle has no radius";
    return {};
  }
  out.isCircle = false;
  b2Vec2 placed[b2_maxPolygonVertices];
  int count = static_cast<int>(local.points.size());
  // With too many points the array stays unfilled; ConvexProblem rejects the count before reading
  // it.
  if (count <= b2_maxPolygonVertices)
    for (int i = 0; i < count; ++i) placed[i] = place(local.points[static_cast<size_t>(i)]);
  std::string problem = ConvexProblem(placed, count);
  if (problem.empty()) out.polygon.Set(placed, count);
  return problem;
}

}  // namespace orchard
