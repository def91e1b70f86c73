#include "platform/image/sprite_rect.hpp"

#include <cmath>
#include <string>

#include "platform/image/image.hpp"

namespace orchard {
namespace {

std::string Describe(const LowerLeftRect& rect) {
  return "sprite rectangle (x " + std::to_string(rect.x) + ", y " + std::to_string(rect.y) + ", " +
         std::to_string(rect.width) + "x" + std::to_string(rect.height) + ")";
}

}  // namespace

PixelRect ToTopDownRect(const LowerLeftRect& rect, int pictureWidth, int pictureHeight) {
  if (rect.width < 1 || rect.height < 1) throw ImageError(Describe(rect) + " is empty");
  // Compared as differences, so huge values cannot overflow.
  if (rect.x < 0 || rect.y < 0 || rect.width > pictureWidth - rect.x || rect.height > pictureHeight - rect.y) {
    throw ImageError(Describe(rect) + " reaches outside the " + std::to_string(pictureWidth) + "x" +
                     std::to_string(pictureHeight) + " picture");
  }
  return PixelRect{rect.x, pictureHeight - rect.y - rect.height, rect.width, rect.height};
}

SpriteFrame MakeSpriteFrame(const LowerLeftRect& rect, Pivot pivot, int pictureWidth, int pictureHeight) {
  const PixelRect pixels = ToTopDownRect(rect, pictureWidth, pictureHeight);
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
    throw ImageError("pivot of the " + Describe(rect) + " is not a finite number");
  }
  // The engine's pivot y counts up from the sprite's bottom edge; stored rows count down from its top edge.
  return SpriteFrame{pixels, pivot.x * static_cast<float>(pixels.width),
                     (1.0f - pivot.y) * static_cast<float>(pixels.height)};
}

}  // namespace orchard
