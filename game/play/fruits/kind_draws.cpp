/*
 * Chooses a fruit or bomb kind by drawing until one passes the level gate. DrawFruitKind and
 * DrawBombKind differ in the draw they hand to DrawAllowed, which tests the fixed kind, then drawn
 * ones, and at last scans the list in order. The one state that changes is the caller's Random.
 */
#include "game/play/fruits/kind_draws.hpp"

#include <functional>

namespace orchard {

namespace {

bool Placeable(const std::vector<IndexLevelFruits>& records, int32_t kind, int32_t kindCount, int32_t level) {
  return kind >= 0 && kind < kindCount && KindAllowed(records, kind, level);
}

KindDraw DrawAllowed(int32_t fixedKind, int32_t kindCount, const std::vector<IndexLevelFruits>& records,
                     int32_t level, const std::function<int32_t()>& drawOnce) {
  KindDraw result;
  if (kindCount <= 0) {
    result.fellBack = true;
    return result;
  }
  int32_t kind = fixedKind;
  // Attempt 0 tests fixedKind before any draw, so 64 draws mean 65 tests; the last pass skips a
  // draw that would go untested.
  for (int attempt = 0; attempt <= kMaxKindDraws; ++attempt) {
    if (Placeable(records, kind, kindCount, level)) {
      result.kind = kind;
      return result;
    }
    if (attempt < kMaxKindDraws) kind = drawOnce();
  }
  result.fellBack = true;
  for (int32_t candidate = 0; candidate < kindCount; ++candidate)
    if (KindAllowed(records, candidate, level)) {
      result.kind = candidate;
      break;
    }
  return result;
}

}  // namespace

bool KindAllowed(const std::vector<IndexLevelFruits>& records, int32_t kind, int32_t level) {
  for (const IndexLevelFruits& record : records)
    if (record.index == kind) return level >= record.level;
  return true;
}

KindDraw DrawFruitKind(Random& random, int32_t fixedKind, int32_t kindCount,
                       const std::vector<IndexLevelFruits>& records, int32_t level) {
  return DrawAllowed(fixedKind, kindCount, records, level, [&] { return random.Range(0, kindCount - 1); });
}

KindDraw DrawBombKind(Random& random, int32_t fixedKind, int32_t kindCount,
                      const std::vector<IndexLevelFruits>& records, int32_t level) {
  return DrawAllowed(fixedKind, kindCount, records, level, [&] { return random.Range(0, 3) == 0 ? 1 : 0; });
}

// The short circuit means a slot without haveBoom uses up no random number.
bool DrawSlotTakesBomb(Random& random, bool haveBoom) { return haveBoom && random.Range(0, 4) == 0; }

}  // namespace orchard
