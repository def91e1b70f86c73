/*
 * Renders UTF-8 text into white pictures through SDL_ttf, keeping opened fonts cached by size and
 * outline width. Each Render call first tries to switch to the later font file, if one was given;
 * a successful switch happens once, empties the cache and raises generation_. The chosen font then
 * draws a surface, which is converted to RGBA and copied into a picture.
 */
#include "platform/ui/sdl/ttf_text_rasterizer.hpp"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/render/sprite.hpp"

namespace orchard {
namespace {

struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Owns the surface and frees it on return; a failed render or an empty surface gives null.
std::shared_ptr<const SpritePicture> ToPicture(SurfacePointer rendered, const std::string& name) {
  if (!rendered) return nullptr;
  SurfacePointer rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba || rgba->w == 0 || rgba->h == 0) return nullptr;
  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba.get());
  // Copied row by row because a surface's pitch can exceed the bytes its pixels need.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.row(y).data(), static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                image.row(y).size());
  SDL_UnlockSurface(rgba.get());
  return SpritePicture::FromImage(std::move(image), name);
}

}  // namespace

TtfTextRasterizer::TtfTextRasterizer(FontFile font, std::optional<std::filesystem::path> later)
    : file_(std::move(font)), later_(std::move(later)) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  // Open one size now, so a bad font file fails here with its name rather than at the first text.
  fontAt(40, 0);
}

TtfTextRasterizer::~TtfTextRasterizer() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* TtfTextRasterizer::fontAt(int size, int outline) {
  // The outline width is a setting of the font handle itself, so each width gets its own handle.
  auto key = std::make_pair(size, outline);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  TTF_Font* font = TTF_OpenFontIndex(file_.path.c_str(), size, file_.face);
  if (!font) throw std::runtime_error("cannot open the font " + file_.path.string() + ": " + TTF_GetError());
  TTF_SetFontOutline(font, outline);
  fonts_.emplace(key, font);
  return font;
}

void TtfTextRasterizer::takeLaterFont() {
  std::error_code error;
  if (!later_ || !std::filesystem::exists(*later_, error)) return;
  TTF_Font* probe = TTF_OpenFontIndex(later_->c_str(), 40, 0);
  if (!probe) return;  // not whole yet: the first font serves until it is
  TTF_CloseFont(probe);
  // The cache key does not name the file, so entries left here would keep drawing with the old
  // font.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  file_ = {*later_, 0};
  later_.reset();
  ++generation_;
}

RenderedText TtfTextRasterizer::Render(const std::string& utf8, const TextLayout& layout) {
  takeLaterFont();
  std::string text = ValidUtf8(utf8);
  if (text.empty()) return {};
  // Indexed by layout.alignment, which must be 0 (left), 1 (centre) or 2 (right).
  static constexpr int kAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
  auto render = [&](int outline) {
    TTF_Font* font = fontAt(layout.fontSize, outline);
    TTF_SetFontWrappedAlign(font, kAlign[layout.alignment]);
    return SurfacePointer(
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(layout.wrapWidth)));
  };
  RenderedText result;
  result.fill = ToPicture(render(0), "text");
  if (!result.fill) return {};
  // The size is the fill's alone; an outline does not enlarge it, and a failed outline still
  // leaves the fill usable.
  result.width = result.fill->width();
  result.height = result.fill->height();
  if (layout.outline > 0) result.outline = ToPicture(render(layout.outline), "text outline");
  return result;
}

}  // namespace orchard
