#pragma once
// Which ring template the mixer builds next: a toss ring one time in five, else a turning ring; from
// level 100 on the previous turning ring's template repeats two times in three.
//
// A template index is drawn from 1 to n - 1 (entry 0 is never drawn), or is 0 for a list of one.
// When the kind drawn has no templates the other kind is used; with none at all there is no ring.

#include <cstdint>
#include <optional>

#include "platform/core/random.hpp"

namespace orchard {

// -1 for an empty list.
int32_t DrawTemplateIndex(Random& random, int32_t count);

struct RingChoice {
  enum class Kind { Turning, Toss };
  Kind kind = Kind::Turning;
  int32_t index = 0;
};

// indexOldShape is updated when a turning ring is chosen. Draw order: [0, 4] for the kind; for a
// turning ring at level >= 100, [0, 2] for repeat-or-draw; then the template index.
std::optional<RingChoice> ChooseRing(Random& random, int32_t turningCount, int32_t tossCount, int32_t level,
                                     int32_t& indexOldShape);

}  // namespace orchard
