#pragma once
// Turns UTF-8 text into pictures (white glyphs on transparent, so a tint gives them any colour), at the
// reference screen's pixel size. A service of the runtime (UiSystem adds it); texts draw nothing without it.
// Text that is not valid UTF-8 has its bad bytes replaced with U+FFFD; characters the font lacks come out as
// the font's missing-glyph box. Neither ever fails.

#include <memory>
#include <string>

namespace orchard {

class SpritePicture;

struct TextLayout {
  int fontSize = 40;    // pixels
  int outline = 0;      // outline width in pixels, 0 for none
  int wrapWidth = 0;    // break lines to fit this many pixels; 0: only at '\n'
  int alignment = 0;    // lines within the block: 0 left, 1 centre, 2 right
  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

struct RenderedText {
  std::shared_ptr<const SpritePicture> fill;     // none for empty text
  std::shared_ptr<const SpritePicture> outline;  // the outline layer (outline > 0), `outline` pixels wider a side
  int width = 0;   // of the fill, pixels
  int height = 0;
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual RenderedText Render(const std::string& utf8, const TextLayout& layout) = 0;
  // Grows when the font changes: what was rendered before is to be rendered again.
  virtual int fontGeneration() const { return 0; }
};

// `text` with every byte that does not begin a valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);
// The text cut to at most `limit` code points (limit ≤ 0: no limit).
std::string LimitCodePoints(const std::string& utf8, int limit);
// The text without its last code point.
std::string DropLastCodePoint(const std::string& utf8);

}  // namespace orchard
