// Rasterising art the way the game does (IMG_LoadSizedSVG_RW) and laying the results out on a
// contact sheet PNG with each file's name under its picture, for people to judge the art.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orchard::art {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rasterises an SVG file to fit inside boxWidth x boxHeight pixels, keeping its aspect ratio, as a
// 32-bit RGBA surface. Throws std::runtime_error naming the file when it cannot be read or decoded.
SurfacePtr RasteriseSvgFile(const std::filesystem::path& file, int boxWidth, int boxHeight);

// The fraction (0..1) of the surface's pixels that are not fully transparent. Near zero means the
// rasteriser skipped what the file draws.
double CoveredFraction(const SDL_Surface& rgbaSurface);

struct SheetEntry {
    std::string label;            // shown under the picture, usually the path below the art folder
    std::filesystem::path file;   // the SVG to draw
};

struct SheetOptions {
    int cellSize = 160;              // each picture is fitted into a square of this many pixels
    int columns = 6;
    std::filesystem::path fontFile;  // labels are left out when empty or unreadable
};

// Draws every entry, in order, on a checkerboard (so transparency shows) and writes the PNG.
// Throws std::runtime_error naming the file that failed to draw or the PNG that failed to write.
void WriteContactSheet(const std::vector<SheetEntry>& entries, const SheetOptions& options,
                       const std::filesystem::path& pngOut);

}  // namespace orchard::art
