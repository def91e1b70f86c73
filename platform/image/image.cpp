/*
 * Stores pixels in one flat byte vector and finds them by offset. Both sizing constructors go
 * through ByteCount, so a negative size throws, and pixel and row access share the same offset
 * calculation.
 */
#include "platform/image/image.hpp"

#include <cassert>

namespace orchard {
namespace {

std::size_t ByteCount(int width, int height) {
  if (width < 0 || height < 0) {
    throw ImageError("picture size " + std::to_string(width) + "x" + std::to_string(height) + " is negative");
  }
  // Widened before multiplying, since 30000 x 20000 x 4 is 2.4 billion and would overflow a 32-bit
  // int.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

Image::Image(int width, int height) : width_(width), height_(height), pixels_(ByteCount(width, height), 0) {}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
  // The vector's length is the only thing tested; the order of its channels and rows is up to the
  // caller.
  if (pixels_.size() != ByteCount(width, height)) {
    throw ImageError("a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " +
                     std::to_string(ByteCount(width, height)) + " bytes, got " + std::to_string(pixels_.size()));
  }
}

std::size_t Image::offset(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "pixel outside the picture: a bug in the caller");
  // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Rgba Image::pixel(int x, int y) const {
  const std::uint8_t* p = pixels_.data() + offset(x, y);
  return Rgba{p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba colour) {
  std::uint8_t* p = pixels_.data() + offset(x, y);
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

// The span points into the picture's own bytes, so it must not be used after the picture is
// destroyed or assigned to. Going through offset(0, y) means a picture of width 0 has no valid
// row.
std::span<const std::uint8_t> Image::row(int y) const {
  return {pixels_.data() + offset(0, y), static_cast<std::size_t>(width_) * 4};
}

std::span<std::uint8_t> Image::row(int y) {
  return {pixels_.data() + offset(0, y), static_cast<std::size_t>(width_) * 4};
}

}  // namespace orchard
