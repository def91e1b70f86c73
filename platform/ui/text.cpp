#include "platform/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/ui_tree.hpp"

namespace orchard {

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.field("text", text);
  v.field("fontSize", fontSize);
  v.field("alignment", alignment);
  v.field("wrap", wrap);
  v.field("outlineWidth", outlineWidth);
  v.field("outlineColor", outlineColor);
}

const RenderedText& Text::renderedFor(TextRasterizer& rasterizer, int wrapWidth) {
  TextLayout layout{std::clamp(fontSize, 1, 512), std::clamp(outlineWidth, 0, 32), wrapWidth,
                    std::clamp(alignment, 0, 8) % 3};
  if (!rendered_ || layout != renderedLayout_ || text != renderedText_ ||
      rasterizer.fontGeneration() != renderedGeneration_) {
    cache_ = rasterizer.Render(text, layout);
    renderedText_ = text;
    renderedLayout_ = layout;
    renderedGeneration_ = rasterizer.fontGeneration();
    rendered_ = true;
  }
  return cache_;
}

void Text::AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) {
  auto* rasterizer = runtime().services().get<TextRasterizer>();
  if (!rasterizer || text.empty()) return;
  LocalRect box = node.rect ? node.rect->rect() : LocalRect{};
  int wrapWidth = wrap && box.width >= 1 ? static_cast<int>(std::floor(box.width)) : 0;
  const RenderedText& rendered = renderedFor(*rasterizer, wrapWidth);
  if (!rendered.fill) return;
  float w = static_cast<float>(rendered.width), h = static_cast<float>(rendered.height);
  int column = std::clamp(alignment, 0, 8) % 3, row = std::clamp(alignment, 0, 8) / 3;
  float left = box.xMin + (box.width - w) * 0.5f * static_cast<float>(column);
  float top = box.yMax() - (box.height - h) * 0.5f * static_cast<float>(row);
  lastBounds_ = {left, top - h, w, h};
  auto place = [&](const std::shared_ptr<const SpritePicture>& picture, float grow, Color tint) {
    WorldQuad quad = node.WorldCorners({left - grow, top - h - grow, w + 2 * grow, h + 2 * grow});
    for (Vec2& corner : quad.corners) corner = corner + shift;
    list.AddQuad(picture, {0, 0, picture->width(), picture->height()}, quad, tint, false, false, node.clip);
  };
  if (rendered.outline) {
    Color tint = outlineColor;
    tint.a *= color.a;
    place(rendered.outline, static_cast<float>(renderedLayout_.outline), tint);
  }
  place(rendered.fill, 0, color);
}

}  // namespace orchard
