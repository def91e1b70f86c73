#pragma once
// Cutting a rectangle out of a picture.

#include "platform/image/image.hpp"
#include "platform/image/sprite_rect.hpp"

namespace orchard {

// The pixels of `rect` (top-down convention) as a picture of their own. Throws ImageError when the rectangle is
// empty or reaches outside the picture.
Image Crop(const Image& source, const PixelRect& rect);

// The largest square centred in a width × height picture; when the spare pixels are odd, the extra one is left
// on the right (or at the bottom).
PixelRect CentredSquare(int width, int height);

// Crop(source, CentredSquare(...)): how gallery photos become square avatars.
Image CropCentredSquare(const Image& source);

}  // namespace orchard
