#pragma once
// TextRasterizer over SDL2_ttf (SDL types stay in this folder). Needs no video subsystem.

#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/ui/font_locator.hpp"
#include "platform/ui/text_rasterizer.hpp"

namespace orchard {

class TtfTextRasterizer final : public TextRasterizer {
 public:
  // Throws std::runtime_error when SDL_ttf cannot start or the font cannot be opened.
  explicit TtfTextRasterizer(FontFile font);
  ~TtfTextRasterizer() override;
  TtfTextRasterizer(const TtfTextRasterizer&) = delete;
  TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

  RenderedText Render(const std::string& utf8, const TextLayout& layout) override;

 private:
  // The font at a pixel size, with an outline width (SDL_ttf keeps the outline in the font).
  TTF_Font* fontAt(int size, int outline);

  FontFile file_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace orchard
