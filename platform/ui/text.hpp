#pragma once
// The UI text widget: UTF-8 text (Chinese included) at fontSize reference pixels in its colour, placed in
// its rectangle by `alignment` (0..8: upper-left, upper-centre, upper-right, middle-left ... lower-right),
// broken into lines to fit the rectangle's width when `wrap`, with an optional outline of outlineWidth pixels
// in outlineColor. With `bestFit`, a text too big for its rectangle is drawn at the largest smaller font
// size that fits it, down to two thirds of fontSize; if that is still too big, its last characters give
// way to "…" until it fits. A long name or number keeps to its place and stays readable. Texts are no raycast targets unless set so (a HUD text never keeps a press from the game).
// A `catalogued` text is the game's own words: it is drawn in the chosen language through the runtime's
// TextCatalogue (text_catalogue.hpp), while `text` keeps the words as the game wrote them. Texts that are
// data, such as players' names, are not catalogued and are drawn as they are.

#include <cstdint>
#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_rasterizer.hpp"

namespace orchard {

class Text : public Graphic {
 public:
  std::string text;
  int32_t fontSize = 40;
  int32_t alignment = 0;
  bool wrap = true;
  bool bestFit = false;
  int32_t outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};
  bool catalogued = true;

  Text() { raycastTarget = false; }
  void VisitFields(FieldVisitor& v) override;
  void AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) override;

  // Where the text was drawn last, in the object's local units (an input field puts its caret after it).
  const LocalRect& lastTextBounds() const { return lastBounds_; }
  // What was drawn last, and whether bestFit had to shorten it with "…" to fit.
  const std::string& lastShownText() const { return shown_; }
  bool lastShortened() const { return fitText_ != shown_ && bestFit; }

 private:
  const RenderedText& renderedFor(TextRasterizer& rasterizer, int wrapWidth, int size, const std::string& shown);
  const RenderedText& fittedTo(TextRasterizer& rasterizer, int wrapWidth, const LocalRect& box);
  void updateShown();

  // `text` in the chosen language, looked up again when the text or the language changes.
  std::string shown_;
  std::string shownFor_;
  int shownGeneration_ = -1;

  std::string renderedText_;
  TextLayout renderedLayout_;
  int renderedGeneration_ = 0;
  bool rendered_ = false;
  RenderedText cache_;
  LocalRect lastBounds_;
  // The size bestFit found last, and for what: found again only when one of them changes.
  struct FitFor {
    std::string text;
    int32_t fontSize = 0;
    int wrapWidth = 0;
    float width = 0, height = 0;
    int fontGeneration = 0;  // a fuller font that arrives later measures differently
    friend bool operator==(const FitFor&, const FitFor&) = default;
  };
  FitFor fitFor_;
  int fitSize_ = 0;
  std::string fitText_;
};

}  // namespace orchard
