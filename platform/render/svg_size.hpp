#pragma once
// The size an SVG drawing asks for, read from its root element without rasterising it, so sprite sizes and
// pivots are known headless.

#include <string_view>

namespace orchard {

struct SvgSize {
  int width = 0;
  int height = 0;
};

// From the root <svg> element's width and height attributes (plain numbers or "px"), else from its viewBox.
// Throws ImageError naming `source` when there is no <svg> element or neither gives a positive size.
SvgSize ReadSvgSize(std::string_view text, std::string_view source);

}  // namespace orchard
