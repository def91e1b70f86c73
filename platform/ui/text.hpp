#pragma once
// The UI text widget: UTF-8 text (Chinese included) at fontSize reference pixels in its colour, placed in
// its rectangle by `alignment` (0..8: upper-left, upper-centre, upper-right, middle-left ... lower-right),
// broken into lines to fit the rectangle's width when `wrap`, with an optional outline of outlineWidth pixels
// in outlineColor. Texts are no raycast targets unless set so (a HUD text never keeps a press from the game).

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
  int32_t outlineWidth = 0;
  Color outlineColor{0, 0, 0, 1};

  Text() { raycastTarget = false; }
  void VisitFields(FieldVisitor& v) override;
  void AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) override;

  // Where the text was drawn last, in the object's local units (an input field puts its caret after it).
  const LocalRect& lastTextBounds() const { return lastBounds_; }

 private:
  const RenderedText& renderedFor(TextRasterizer& rasterizer, int wrapWidth);

  std::string renderedText_;
  TextLayout renderedLayout_;
  int renderedGeneration_ = 0;
  bool rendered_ = false;
  RenderedText cache_;
  LocalRect lastBounds_;
};

}  // namespace orchard
