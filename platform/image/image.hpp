#pragma once
// A picture in memory: RGBA, 8 bits a channel, rows stored top-down (row 0 is the top of the picture), tightly
// packed (4 × width bytes a row). Every decoder, encoder and transform of this module keeps that order, so a
// picture never comes out flipped.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace orchard {

// A picture that cannot be decoded, encoded or transformed; the message names the source and the reason.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Image {
 public:
  Image() = default;  // 0 × 0
  // A width × height picture of transparent black. Throws ImageError for a negative size.
  Image(int width, int height);
  // Takes `rgba` as the pixels, top row first; throws ImageError unless it holds exactly 4 × width × height bytes.
  Image(int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // (x, y) counts from the top-left pixel; both must lie inside the picture (checked by assert).
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba colour);

  // Row y (0 is the top): 4 × width bytes.
  std::span<const std::uint8_t> row(int y) const;
  std::span<std::uint8_t> row(int y);
  const std::vector<std::uint8_t>& bytes() const { return pixels_; }

 private:
  std::size_t offset(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace orchard
