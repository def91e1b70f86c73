#pragma once
// What one layer of one animator is playing: the current state with its time and bindings, and the
// state a cross-fade is leaving. Owned by the Animator.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/time.hpp"
#include "platform/anim/clip_binding.hpp"

namespace orchard {

struct StatePlayback {
  int state = -1;  // index in the layer; -1 before the first entry
  Ticks time = 0;  // state time with the speeds applied, counting loops
  // Entered since the last animation step: that step shows `time` and fires the events at it
  // without advancing.
  bool fresh = true;
  std::vector<BoundCurve> bindings;
};

struct LayerPlayback {
  StatePlayback current;
  std::optional<StatePlayback> leaving;  // the source of a running cross-fade
  Ticks fadeElapsed = 0;
  Ticks fadeDuration = 0;
  // Grows at every state entry; a step whose event changed it stops there.
  uint64_t generation = 0;
};

}  // namespace orchard
