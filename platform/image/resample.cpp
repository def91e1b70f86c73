/*
 * Precomputes, for each output column and row, the two source pixels to blend and the weight of
 * the second, then builds the output one pixel at a time. Each channel is mixed along the upper
 * and the lower source row first, and those two results are mixed vertically. Both axes share the
 * same table builder, so they follow the same centre and edge rules.
 */
#include "platform/image/resample.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace orchard {
namespace {

// Where one output column (or row) samples the source: two neighbours and the weight of the second.
struct Tap {
  int first;
  int second;
  float weight;
};

std::vector<Tap> Taps(int sourceSize, int targetSize) {
  std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
  const float scale = static_cast<float>(sourceSize) / static_cast<float>(targetSize);
  for (int i = 0; i < targetSize; ++i) {
    // Output centres are mapped into source space and shifted back to indices. From 4 pixels to 2,
    // output 0 lands at 0.5 * 2 - 0.5 = 0.5, halfway between pixels 0 and 1. From 2 to 4 it lands
    // at -0.25, which the clamp turns into 0.
    const float centre = std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f,
                                    static_cast<float>(sourceSize - 1));
    const int first = static_cast<int>(std::floor(centre));
    taps[static_cast<std::size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                         centre - static_cast<float>(first)};
  }
  return taps;
}

float Mix(float a, float b, float weight) { return a + (b - a) * weight; }

}  // namespace

Image ResizeBilinear(const Image& source, int width, int height) {
  if (source.empty()) throw ImageError("cannot resize an empty picture");
  if (width < 1 || height < 1) {
    throw ImageError("cannot resize a picture to " + std::to_string(width) + "x" + std::to_string(height));
  }
  const std::vector<Tap> columns = Taps(source.width(), width);
  const std::vector<Tap> rows = Taps(source.height(), height);
  Image result(width, height);
  for (int y = 0; y < height; ++y) {
    const Tap& rowTap = rows[static_cast<std::size_t>(y)];
    const auto upper = source.row(rowTap.first);
    const auto lower = source.row(rowTap.second);
    auto out = result.row(y);
    for (int x = 0; x < width; ++x) {
      const Tap& columnTap = columns[static_cast<std::size_t>(x)];
      const std::size_t left = static_cast<std::size_t>(columnTap.first) * 4;
      const std::size_t right = static_cast<std::size_t>(columnTap.second) * 4;
      for (std::size_t channel = 0; channel < 4; ++channel) {
        const float top = Mix(upper[left + channel], upper[right + channel], columnTap.weight);
        const float bottom = Mix(lower[left + channel], lower[right + channel], columnTap.weight);
        // A mix of two bytes stays within 0..255, so the rounded value fits the cast.
        out[static_cast<std::size_t>(x) * 4 + channel] =
            static_cast<std::uint8_t>(std::lround(Mix(top, bottom, rowTap.weight)));
      }
    }
  }
  return result;
}

}  // namespace orchard
