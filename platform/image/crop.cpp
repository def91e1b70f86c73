/*
 * Cuts rectangles out of pictures row by row; the centred square is worked out as a rectangle
 * first and then cut by the same checked Crop.
 */
#include "platform/image/crop.hpp"

#include <algorithm>
#include <string>

namespace orchard {

Image Crop(const Image& source, const PixelRect& rect) {
  // The far edges are tested by subtraction because x + width could overflow an int; x and y are
  // known not to be negative by then.
  if (rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 || rect.width > source.width() - rect.x ||
      rect.height > source.height() - rect.y) {
    throw ImageError("crop rectangle (x " + std::to_string(rect.x) + ", y " + std::to_string(rect.y) + ", " +
                     std::to_string(rect.width) + "x" + std::to_string(rect.height) + ") does not fit in the " +
                     std::to_string(source.width()) + "x" + std::to_string(source.height()) + " picture");
  }
  Image result(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    const auto from = source.row(rect.y + y).subspan(static_cast<std::size_t>(rect.x) * 4, result.row(y).size());
    std::copy(from.begin(), from.end(), result.row(y).begin());
  }
  return result;
}

PixelRect CentredSquare(int width, int height) {
  const int side = std::min(width, height);
  // A 7x4 picture gives side 4 and x = 3 / 2 = 1, dropping one column on the left and two on the
  // right.
  return PixelRect{(width - side) / 2, (height - side) / 2, side, side};
}

// An empty picture gives a side of 0, which Crop rejects with ImageError.
Image CropCentredSquare(const Image& source) { return Crop(source, CentredSquare(source.width(), source.height())); }

}  // namespace orchard
