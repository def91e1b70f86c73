#pragma once
// Which fruit or bomb kind a ring slot places, gated by level. A kind with no IndexLevelFruits record
// is allowed at every level; of several records for one kind only the first counts.
//
// Draws are bounded: after kMaxKindDraws refused draws the first allowed kind (in index order) is taken
// instead, so a level that locks every drawable kind can never hang the game; `fellBack` tells the
// caller to log it. A fixed kind (an editor value >= 0) stands while it names a template and is
// allowed; otherwise the kind is drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/state/level_records.hpp"
#include "platform/core/random.hpp"

namespace orchard {

inline constexpr int kMaxKindDraws = 64;

bool KindAllowed(const std::vector<IndexLevelFruits>& records, int32_t kind, int32_t level);

struct KindDraw {
  std::optional<int32_t> kind;  // none: no kind of the list is allowed at this level
  bool fellBack = false;        // the bound was reached (or the list allows nothing)
};

// A fruit kind: uniform in [0, kindCount - 1] until an allowed one comes.
KindDraw DrawFruitKind(Random& random, int32_t fixedKind, int32_t kindCount,
                       const std::vector<IndexLevelFruits>& records, int32_t level);

// A bomb kind: 1 one time in four ([0, 3] gives 0), else 0, until an allowed one that has a template
// comes. The fallback considers every bomb kind of the list.
KindDraw DrawBombKind(Random& random, int32_t fixedKind, int32_t kindCount,
                      const std::vector<IndexLevelFruits>& records, int32_t level);

// One chance in five for a slot that may hold a bomb.
bool DrawSlotTakesBomb(Random& random, bool haveBoom);

}  // namespace orchard
