/*
 * Draws a text widget as one or two tinted quads and keeps the results that are costly to find.
 * AppendTo first has updateShown settle the words, then fittedTo settle the size and any
 * shortening, and then places the picture in the rectangle. Pictures come from renderedFor, which
 * holds a single rendering and replaces it when its inputs change. The caches compare the
 * catalogue's and the font's generation numbers, so a new language or font takes effect at the
 * next draw.
 */
#include "platform/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/text_catalogue.hpp"
#include "platform/ui/ui_tree.hpp"

namespace orchard {

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.field("text", text);
  v.field("fontSize", fontSize);
  v.field("alignment", alignment);
  v.field("wrap", wrap);
  v.field("bestFit", bestFit);
  v.field("outlineWidth", outlineWidth);
  v.field("outlineColor", outlineColor);
  v.field("catalogued", catalogued);
}

namespace {
constexpr int kSmallestFit = 8;
}  // namespace

const RenderedText& Text::renderedFor(TextRasterizer& rasterizer, int wrapWidth, int size, const std::string& shown) {
  // Field values from outside the ranges are clamped here, so the rasterizer gets a size of 1 to
  // 512 and an outline of 0 to 32. Of the alignment only the column matters for lines within the
  // block: 5 (middle-right) gives 5 % 3 = 2, right.
  TextLayout layout{std::clamp(size, 1, 512), std::clamp(outlineWidth, 0, 32), wrapWidth,
                    std::clamp(alignment, 0, 8) % 3};
  // Colours are not part of the comparison, since they are applied as tints when drawing and need
  // no new rendering.
  if (!rendered_ || layout != renderedLayout_ || shown != renderedText_ ||
      rasterizer.fontGeneration() != renderedGeneration_) {
    cache_ = rasterizer.Render(shown, layout);
    renderedText_ = shown;
    renderedLayout_ = layout;
    renderedGeneration_ = rasterizer.fontGeneration();
    rendered_ = true;
  }
  return cache_;
}

const RenderedText& Text::fittedTo(TextRasterizer& rasterizer, int wrapWidth, const LocalRect& box) {
  if (!bestFit) return renderedFor(rasterizer, wrapWidth, fontSize, shown_);
  const FitFor fitFor{shown_, fontSize, wrapWidth, box.width, box.height, rasterizer.fontGeneration()};
  // The fit found earlier still holds, so the search is skipped; renderedFor then normally finds
  // that very rendering in its cache.
  if (fitFor == fitFor_) return renderedFor(rasterizer, wrapWidth, fitSize_, fitText_);
  int size = fontSize;
  std::string shown = shown_;
  // This points at cache_, which each further renderedFor call may overwrite, so the lambdas below
  // measure the latest rendering.
  const RenderedText* rendered = &renderedFor(rasterizer, wrapWidth, size, shown);
  // What is drawn includes the outline.
  const float outline = 2.0f * static_cast<float>(std::clamp(outlineWidth, 0, 32));
  auto width = [&] { return static_cast<float>(rendered->width) + outline; };
  auto height = [&] { return static_cast<float>(rendered->height) + outline; };
  auto fits = [&] { return !rendered->fill || (width() <= box.width && height() <= box.height); };
  // Smaller, down to two thirds of the size (glyph widths do not scale exactly: scale, then step down).
  const int smallest = std::max(kSmallestFit, fontSize * 2 / 3);
  while (size > smallest && !fits()) {
    const float scale = std::min(box.width / width(), box.height / height());
    // For a width of 300 in a box of 240 the scale is 0.8, so size 40 becomes 32. The cap of size
    // - 1 makes each round shrink by at least one, which ends the loop even when rounding would
    // keep the size.
    size = std::max(smallest, std::min(size - 1, static_cast<int>(std::floor(static_cast<float>(size) * scale))));
    rendered = &renderedFor(rasterizer, wrapWidth, size, shown);
  }
  // Then shorter: the last characters give way to an ellipsis.
  std::string kept = shown_;
  // Ends at the latest when no characters are kept; the ellipsis alone is then drawn even if it is
  // still too big.
  while (!fits() && !kept.empty()) {
    kept = DropLastCodePoint(kept);
    shown = kept + "…";
    rendered = &renderedFor(rasterizer, wrapWidth, size, shown);
  }
  fitFor_ = fitFor;
  fitSize_ = size;
  fitText_ = shown;
  return *rendered;
}

void Text::updateShown() {
  const TextCatalogue* catalogue = catalogued ? runtime().services().get<TextCatalogue>() : nullptr;
  // A catalogue's generation starts at 0, so -1 marks "no catalogue" and the words are looked up
  // again once the service appears.
  const int generation = catalogue ? catalogue->generation() : -1;
  if (text == shownFor_ && generation == shownGeneration_) return;
  shown_ = catalogue ? catalogue->Shown(text) : text;
  shownFor_ = text;
  shownGeneration_ = generation;
}

void Text::AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) {
  auto* rasterizer = runtime().services().get<TextRasterizer>();
  if (!rasterizer || text.empty()) return;
  updateShown();
  LocalRect box = node.rect ? node.rect->rect() : LocalRect{};
  int wrapWidth = wrap && box.width >= 1 ? static_cast<int>(std::floor(box.width)) : 0;
  const RenderedText& rendered = fittedTo(*rasterizer, wrapWidth, box);
  if (!rendered.fill) return;
  float w = static_cast<float>(rendered.width), h = static_cast<float>(rendered.height);
  // Alignment 5 gives column 2 and row 1. In a box 200 wide a text 80 wide then starts (200 - 80)
  // * 0.5 * 2 = 120 from the left edge, and it is centred vertically.
  int column = std::clamp(alignment, 0, 8) % 3, row = std::clamp(alignment, 0, 8) / 3;
  float left = box.xMin + (box.width - w) * 0.5f * static_cast<float>(column);
  float top = box.yMax() - (box.height - h) * 0.5f * static_cast<float>(row);
  lastBounds_ = {left, top - h, w, h};
  auto place = [&](const std::shared_ptr<const SpritePicture>& picture, float grow, Color tint) {
    WorldQuad quad = node.WorldCorners({left - grow, top - h - grow, w + 2 * grow, h + 2 * grow});
    for (Vec2& corner : quad.corners) corner = corner + shift;
    list.AddQuad(picture, {0, 0, picture->width(), picture->height()}, quad, tint, false, false, node.clip);
  };
  // The outline goes into the list before the fill so that the fill lies on top. Its quad grows by
  // the outline width on each side, which keeps the glyphs of both layers aligned.
  if (rendered.outline) {
    Color tint = outlineColor;
    // The outline fades together with the text when the widget's colour turns transparent.
    tint.a *= color.a;
    place(rendered.outline, static_cast<float>(renderedLayout_.outline), tint);
  }
  place(rendered.fill, 0, color);
}

}  // namespace orchard
