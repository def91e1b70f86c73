/*
 * Turns SVG files into RGBA surfaces and pastes them into a grid that is saved as one PNG.
 * WriteContactSheet sizes the sheet, paints the checkerboard, then for each entry rasterises the
 * file, blends the picture into its cell and draws the label over the band at the bottom. Surfaces
 * and the font sit in smart pointers, so a throw part way through still frees them. A picture or a
 * save that fails throws with SDL's error text, while a font or label that fails only leaves the
 * text out.
 */
#include "tools/art-preview/contact_sheet.hpp"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <stdexcept>

namespace orchard::art {
namespace {

constexpr int kLabelHeight = 18;
constexpr int kPadding = 6;

// Reads SDL's last recorded error, so another failing SDL call in between would replace the
// message.
std::runtime_error SdlError(const std::string& what, const std::filesystem::path& file) {
    return std::runtime_error(what + " " + file.string() + ": " + SDL_GetError());
}

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;

// Opens the label font, or returns null (labels are a convenience, never a reason to fail).
FontPtr OpenLabelFont(const std::filesystem::path& fontFile) {
    // TTF_Init runs only while the library is not yet up, so writing several sheets in one run
    // does not initialise it again.
    if (fontFile.empty() || (TTF_WasInit() == 0 && TTF_Init() != 0)) return nullptr;
    return FontPtr(TTF_OpenFont(fontFile.c_str(), 12));
}

void FillCheckerboard(SDL_Surface& sheet) {
    constexpr int kSquare = 12;
    const Uint32 light = SDL_MapRGBA(sheet.format, 236, 236, 236, 255);
    const Uint32 dark = SDL_MapRGBA(sheet.format, 206, 206, 210, 255);
    for (int y = 0; y < sheet.h; y += kSquare) {
        for (int x = 0; x < sheet.w; x += kSquare) {
            SDL_Rect square{x, y, kSquare, kSquare};
            // Column and row numbers are summed: at x=12, y=0 the sum is 1, so dark; at x=12, y=12
            // it is 2, so light. SDL clips squares that overhang the right or bottom edge.
            SDL_FillRect(&sheet, &square, ((x / kSquare + y / kSquare) % 2 == 0) ? light : dark);
        }
    }
}

void DrawLabel(SDL_Surface& sheet, TTF_Font* font, const std::string& label, const SDL_Rect& cell) {
    if (font == nullptr) return;
    SurfacePtr text(TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{30, 30, 40, 255}));
    if (!text) return;
    SDL_Rect band{cell.x, cell.y + cell.h - kLabelHeight, cell.w, kLabelHeight};
    SDL_FillRect(&sheet, &band, SDL_MapRGBA(sheet.format, 255, 255, 255, 255));
    // Text wider than the cell is cut on the right: a 172-pixel cell takes at most 168 pixels,
    // which leaves 2 on each side.
    SDL_Rect target{cell.x + 2, band.y + 1, std::min(text->w, cell.w - 4), text->h};
    SDL_Rect source{0, 0, target.w, text->h};
    SDL_BlitSurface(text.get(), &source, &sheet, &target);
}

}  // namespace

SurfacePtr RasteriseSvgFile(const std::filesystem::path& file, int boxWidth, int boxHeight) {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) throw SdlError("cannot open", file);
    SurfacePtr raw(IMG_LoadSizedSVG_RW(stream, boxWidth, boxHeight));
    // The loader leaves the stream open, so it is closed before the null check and released on
    // both paths.
    SDL_RWclose(stream);
    if (!raw) throw SdlError("cannot rasterise", file);
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw SdlError("cannot convert the pixels of", file);
    return rgba;
}

double CoveredFraction(const SDL_Surface& rgbaSurface) {
    const auto total = static_cast<double>(rgbaSurface.w) * rgbaSurface.h;
    if (total == 0) return 0;
    std::size_t covered = 0;
    for (int y = 0; y < rgbaSurface.h; ++y) {
        // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes. Alpha is
        // the fourth byte of a pixel only in RGBA32, the format RasteriseSvgFile returns.
        const auto* row = static_cast<const Uint8*>(rgbaSurface.pixels) + static_cast<std::ptrdiff_t>(y) * rgbaSurface.pitch;
        for (int x = 0; x < rgbaSurface.w; ++x) covered += row[x * 4 + 3] != 0 ? 1 : 0;
    }
    return static_cast<double>(covered) / total;
}

void WriteContactSheet(const std::vector<SheetEntry>& entries, const SheetOptions& options,
                       const std::filesystem::path& pngOut) {
    // The floor of 1 keeps the divisions below valid for an empty list, which gives a sheet of one
    // blank cell. With 8 entries and 6 columns, rows is (8 + 5) / 6 = 2.
    const int columns = std::max(1, std::min<int>(options.columns, static_cast<int>(entries.size())));
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    const int cellWidth = options.cellSize + 2 * kPadding;
    const int cellHeight = options.cellSize + 2 * kPadding + kLabelHeight;
    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, columns * cellWidth, std::max(1, rows) * cellHeight, 32,
                                                    SDL_PIXELFORMAT_RGBA32));
    if (!sheet) throw SdlError("cannot allocate the sheet for", pngOut);
    FillCheckerboard(*sheet);
    const FontPtr font = OpenLabelFont(options.fontFile);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SDL_Rect cell{static_cast<int>(i % columns) * cellWidth, static_cast<int>(i / columns) * cellHeight,
                            cellWidth, cellHeight};
        const SurfacePtr picture = RasteriseSvgFile(entries[i].file, options.cellSize, options.cellSize);
        SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
        // Centres a picture that does not fill the square: one of 160x80 in a 160-pixel cell moves
        // down by 40.
        SDL_Rect target{cell.x + kPadding + (options.cellSize - picture->w) / 2,
                        cell.y + kPadding + (options.cellSize - picture->h) / 2, picture->w, picture->h};
        SDL_BlitSurface(picture.get(), nullptr, sheet.get(), &target);
        DrawLabel(*sheet, font.get(), entries[i].label, cell);
    }
    if (IMG_SavePNG(sheet.get(), pngOut.c_str()) != 0) throw SdlError("cannot write", pngOut);
}

}  // namespace orchard::art
