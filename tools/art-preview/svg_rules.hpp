// The SVG subset the game's rasteriser draws (SDL2_image 2.6, a small rasteriser): shapes, groups with
// transforms, fill/stroke/opacity and linear or radial gradients kept in <defs>. Anything else is either
// skipped silently or drawn wrongly at run time, so art is checked against this list before it ships.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orchard::art {

struct SvgProblem {
    std::size_t line;     // 1-based line of the offending tag or attribute
    std::string message;  // what is wrong and what to use instead
};

// Returns every problem found in one SVG document, in document order; an empty list means the file
// uses only what the rasteriser draws, declares width, height and viewBox on its root, and every
// url(#id) it paints with names a gradient it defines.
std::vector<SvgProblem> CheckSvgRules(std::string_view svgText);

}  // namespace orchard::art
