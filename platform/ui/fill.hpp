#pragma once
// The part of a filled image that shows for a fill amount, as triangles in the unit square ((0, 0) the
// lower-left corner, (1, 1) the upper-right), which the image maps onto its rectangle and its sprite.

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace orchard {

enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
// Radial360: the sweep starts at 0 the bottom, 1 the right, 2 the top, 3 the left, about the centre.
struct FillSpec {
  FillMethod method = FillMethod::Horizontal;
  int32_t origin = 0;
  bool clockwise = true;
};

// Triangles (three points each) covering `amount` (clamped to 0..1) of the unit square; none at 0.
std::vector<Vec2> FillTriangles(const FillSpec& spec, float amount);

// The area those triangles cover (a test and a check: it equals the clamped amount).
float TrianglesArea(const std::vector<Vec2>& triangles);

}  // namespace orchard
