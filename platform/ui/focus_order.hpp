#pragma once
// Where the keyboard focus goes. The stops are the elements the focus may rest on, in drawing order (the
// order of the scene tree), each with its centre in world units (y up). Tab walks them in order and
// Shift+Tab back, passing through "no focus" between the last and the first, so a keyboard player can
// leave the buttons and have Space throw again; an arrow goes to the nearest stop on that side, within
// a cone of about 63° either way, and stays when there is none.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"

namespace orchard {

class Selectable;

struct FocusStop {
  Selectable* element = nullptr;
  Vec2 centre;
};

enum class FocusMove { Next, Previous, Left, Right, Up, Down };

// The stop the focus moves to from stop `from` (none: no focus); none when it leaves the stops.
std::optional<size_t> MoveFocus(const std::vector<FocusStop>& stops, std::optional<size_t> from, FocusMove move);

}  // namespace orchard
