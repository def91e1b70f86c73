#pragma once
// How the keyboard focus is drawn: a rounded ring around the focused element's rectangle, warm yellow
// edged in the dark ink of the art's outlines so it reads on the sky and on the cream panels alike. The
// corners are rounded by half the shorter side up to 60 reference pixels, so it follows the round and pill
// buttons and the square cards; it shrinks with a pressed button.

#include "platform/render/draw_list.hpp"

namespace orchard {

struct UiNode;

// Appends the ring around `node`'s rectangle (a node with layout data).
void AppendFocusRing(DrawList& list, const UiNode& node);

}  // namespace orchard
