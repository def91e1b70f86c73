#include "platform/ui/focus_ring.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/ui_tree.hpp"

namespace orchard {
namespace {

// Reference pixels (the element's local units).
constexpr float kGap = 6;
constexpr float kRingWidth = 10;
constexpr float kEdgeWidth = 4;
constexpr float kMostRadius = 60;  // round buttons and pills stay round, the shop's cards square
constexpr int kStepsPerCorner = 8;
constexpr Color kRingColor{1.0f, 0.84f, 0.26f, 1};
constexpr Color kEdgeColor{0.17f, 0.15f, 0.30f, 1};

// The outline of `rect` grown by `grow`, corner radius `radius` + `grow`, counter-clockwise from the
// lower right corner's start; every ring of the same rect and radius has its points at the same angles.
std::vector<Vec2> RoundedOutline(const LocalRect& rect, float radius, float grow) {
  constexpr float kQuarter = 1.5707964f;
  const Vec2 centres[4] = {{rect.xMax() - radius, rect.yMin + radius},
                           {rect.xMax() - radius, rect.yMax() - radius},
                           {rect.xMin + radius, rect.yMax() - radius},
                           {rect.xMin + radius, rect.yMin + radius}};
  std::vector<Vec2> points;
  for (int corner = 0; corner < 4; ++corner) {
    for (int step = 0; step <= kStepsPerCorner; ++step) {
      float angle = kQuarter * (static_cast<float>(corner) - 1 + static_cast<float>(step) / kStepsPerCorner);
      points.push_back({centres[corner].x + (radius + grow) * std::cos(angle), centres[corner].y + (radius + grow) * std::sin(angle)});
    }
  }
  return points;
}

void AppendBand(DrawList& list, const UiNode& node, const LocalRect& rect, float radius, float from, float to, Color color) {
  std::vector<Vec2> inner = RoundedOutline(rect, radius, from);
  std::vector<Vec2> outer = RoundedOutline(rect, radius, to);
  for (size_t i = 0; i < inner.size(); ++i) {
    size_t next = (i + 1) % inner.size();
    WorldQuad quad{{node.WorldPoint(inner[i]), node.WorldPoint(outer[i]), node.WorldPoint(outer[next]), node.WorldPoint(inner[next])}};
    list.AddQuad(nullptr, {}, quad, color, false, false, node.clip);
  }
}

}  // namespace

void AppendFocusRing(DrawList& list, const UiNode& node) {
  if (!node.rect) return;
  const LocalRect& rect = node.rect->rect();
  const float radius = std::clamp(std::min(rect.width, rect.height) / 2, 0.0f, kMostRadius);
  AppendBand(list, node, rect, radius, kGap + kRingWidth, kGap + kRingWidth + kEdgeWidth, kEdgeColor);
  AppendBand(list, node, rect, radius, kGap - kEdgeWidth / 2, kGap + kRingWidth, kRingColor);
}

}  // namespace orchard
