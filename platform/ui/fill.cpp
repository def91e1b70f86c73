#include "platform/ui/fill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orchard {
namespace {

void AddRect(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
  out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// Where the ray from the centre at `angle` (radians, counter-clockwise from +x) leaves the unit square.
Vec2 EdgePoint(float angle) {
  float dx = std::cos(angle), dy = std::sin(angle);
  float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * reach, 0.5f + dy * reach};
}

}  // namespace

std::vector<Vec2> FillTriangles(const FillSpec& spec, float amount) {
  float a = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
  std::vector<Vec2> out;
  if (a <= 0) return out;
  switch (spec.method) {
    case FillMethod::Horizontal:
      spec.origin == 1 ? AddRect(out, 1 - a, 0, 1, 1) : AddRect(out, 0, 0, a, 1);
      return out;
    case FillMethod::Vertical:
      spec.origin == 1 ? AddRect(out, 0, 1 - a, 1, 1) : AddRect(out, 0, 0, 1, a);
      return out;
    case FillMethod::Radial360:
      break;
  }
  constexpr float kQuarter = std::numbers::pi_v<float> / 2;
  // Bottom, right, top, left, as angles from +x.
  float start = -kQuarter + kQuarter * static_cast<float>(std::clamp(spec.origin, 0, 3));
  float sweep = a * 4 * kQuarter * (spec.clockwise ? -1.0f : 1.0f);
  // Split the sweep at the square's corners (every 45° + k·90°) so each piece is one straight edge.
  std::vector<float> cuts{start};
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  for (int k = -8; k <= 8; ++k) {
    float corner = kQuarter / 2 + kQuarter * static_cast<float>(k);
    if (corner > lo && corner < hi) cuts.push_back(corner);
  }
  cuts.push_back(start + sweep);
  std::sort(cuts.begin(), cuts.end());
  Vec2 centre{0.5f, 0.5f};
  for (size_t i = 0; i + 1 < cuts.size(); ++i) out.insert(out.end(), {centre, EdgePoint(cuts[i]), EdgePoint(cuts[i + 1])});
  return out;
}

float TrianglesArea(const std::vector<Vec2>& triangles) {
  float area = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

}  // namespace orchard
