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
  // Throws std::runtime_error when SDL_ttf cannot start or the font cannot be opened. `later`: a fuller font
  // taken in place of `font` at the first text rendered once the file is there.
  explicit TtfTextRasterizer(FontFile font, std::optional<std::filesystem::path> later = std::nullopt);
  ~TtfTextRasterizer() override;
  TtfTextRasterizer(const TtfTextRasterizer&) = delete;
  TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

  RenderedText Render(const std::string& utf8, const TextLayout& layout) override;
  int fontGeneration() const override { return generation_; }

 private:
  // The font at a pixel size, with an outline width (SDL_ttf keeps the outline in the font).
  TTF_Font* fontAt(int size, int outline);

  // Moves to the later font when it has arrived and opens.
  void takeLaterFont();

  FontFile file_;
  std::optional<std::filesystem::path> later_;
  int generation_ = 0;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

}  // namespace orchard
