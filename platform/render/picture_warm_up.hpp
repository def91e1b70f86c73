#pragma once
// Pictures to have ready before they are shown (a service while a window draws): the renderer rasterises one a
// frame, after drawing, at the scale it draws `sizedLike` (a picture shown at the same place and size), so that
// showing it later costs no frame. Rasterising a screen-sized picture takes longer than a frame on a phone.

#include "platform/render/sprite.hpp"

namespace orchard {

class PictureWarmUp {
 public:
  virtual ~PictureWarmUp() = default;
  virtual void Ahead(const Sprite& picture, const Sprite& sizedLike) = 0;
  // The same for a picture that will cover `ofView` of the view's width and height (a panel laid out on the
  // screen's canvas).
  virtual void AheadOnView(const Sprite& picture, Vec2 ofView) = 0;
};

}  // namespace orchard
