/*
 * Picks the index of the next focused stop: Next and Previous step through list order and can end
 * on no focus, while arrow moves compare the stops' positions and keep an existing focus when
 * nothing qualifies.
 */
#include "platform/ui/focus_order.hpp"

#include <cmath>

namespace orchard {
namespace {

Vec2 DirectionOf(FocusMove move) {
  switch (move) {
    case FocusMove::Left: return {-1, 0};
    case FocusMove::Right: return {1, 0};
    case FocusMove::Up: return {0, 1};
    default: return {0, -1};
  }
}

std::optional<size_t> Nearest(const std::vector<FocusStop>& stops, size_t from, Vec2 direction) {
  // Along the way counts once, off to the side twice: a stop straight ahead wins over a nearer diagonal.
  constexpr float kSideWeight = 2;
  constexpr float kConeSlope = 0.5f;  // ahead at least half as far as aside
  std::optional<size_t> best;
  float bestScore = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    Vec2 offset = stops[i].centre - stops[from].centre;
    float ahead = offset.x * direction.x + offset.y * direction.y;
    float aside = std::fabs(offset.x * direction.y - offset.y * direction.x);
    // For Right, an offset of (10, 20) is just inside the cone, since 10 is not below 20 * 0.5. It
    // scores 10 + 20 * 2 = 50 and loses to a stop at (45, 0), which scores 45.
    if (i == from || ahead <= 0 || ahead < aside * kConeSlope) continue;
    float score = ahead + aside * kSideWeight;
    // Strictly less, so of two equal scores the earlier stop wins.
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best ? best : std::optional<size_t>(from);
}

}  // namespace

std::optional<size_t> MoveFocus(const std::vector<FocusStop>& stops, std::optional<size_t> from, FocusMove move) {
  if (stops.empty()) return std::nullopt;
  // A stale index counts as no focus, which also keeps Nearest within the list.
  if (from && *from >= stops.size()) from.reset();
  switch (move) {
    case FocusMove::Next:
      if (!from) return 0;
      return *from + 1 < stops.size() ? std::optional<size_t>(*from + 1) : std::nullopt;
    case FocusMove::Previous:
      if (!from) return stops.size() - 1;
      return *from > 0 ? std::optional<size_t>(*from - 1) : std::nullopt;
    default:
      return from ? Nearest(stops, *from, DirectionOf(move)) : std::optional<size_t>(0);
  }
}

}  // namespace orchard
