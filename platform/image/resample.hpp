#pragma once
// Scaling a picture on the CPU.

#include "platform/image/image.hpp"

namespace orchard {

// `source` scaled to width × height (each at least 1) with bilinear sampling at pixel centres, edges clamped:
// the result a GPU gives when it draws the picture stretched with linear filtering, so avatars scaled here match
// those scaled through a render target. Channels are interpolated as stored (straight alpha). Throws ImageError
// for an empty source or a size below 1.
Image ResizeBilinear(const Image& source, int width, int height);

}  // namespace orchard
