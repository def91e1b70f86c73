#pragma once
// Pictures the image tests draw: asymmetric, so that a flip or a mirror shows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/image.hpp"

namespace orchard::testing {

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kYellow{255, 255, 0, 255};

// Top-left red, top-right green, bottom-left blue, bottom-right yellow.
inline Image Quadrants(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      image.setPixel(x, y, bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed));
    }
  }
  return image;
}

// The colour at the centre of each quadrant, in the order top-left, top-right, bottom-left, bottom-right.
inline std::vector<Rgba> QuadrantCentres(const Image& image) {
  const int left = image.width() / 4, right = image.width() * 3 / 4;
  const int top = image.height() / 4, bottom = image.height() * 3 / 4;
  return {image.pixel(left, top), image.pixel(right, top), image.pixel(left, bottom), image.pixel(right, bottom)};
}

inline std::span<const std::byte> AsBytes(const std::vector<std::uint8_t>& bytes) {
  return std::as_bytes(std::span(bytes));
}

}  // namespace orchard::testing
