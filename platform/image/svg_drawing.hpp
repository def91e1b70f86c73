#pragma once
// SVG drawings parsed once and rasterised at any size, whole or a band of rows at a time: a screen-sized
// picture takes a phone longer than a frame to rasterise, so it is made over several frames instead.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image.hpp"
#include "platform/image/image_codec.hpp"

#include "platform/image/third_party/nanosvg/nanosvg.h"

struct NSVGrasterizer;

namespace orchard {

class SvgDrawing {
 public:
  // Throws ImageError naming `source` when the bytes hold no SVG drawing or one without a size.
  static std::shared_ptr<const SvgDrawing> Parse(std::span<const std::byte> bytes, std::string_view source);
  static std::shared_ptr<const SvgDrawing> Load(const std::filesystem::path& file);
  ~SvgDrawing();
  SvgDrawing(const SvgDrawing&) = delete;
  SvgDrawing& operator=(const SvgDrawing&) = delete;

  const std::string& source() const { return source_; }

 private:
  friend class SvgRaster;
  SvgDrawing(NSVGimage* image, std::string source) : image_(image), source_(std::move(source)) {}

  NSVGimage* image_;  // the rasteriser only reads it, so rasters may share it
  std::string source_;
};

// One rasterisation of a drawing fitted into width × height pixels (the drawing keeps its aspect ratio: one
// side equals the size asked for, the other is at most it), drawn top to bottom in bands of kBandRows rows.
// The rasteriser steps each edge down from where it starts by repeated addition, so a band started afresh
// differs from a picture drawn in one go by that sum's rounding at its edges: the bands are always the same
// ones, so a picture comes out the same whether it is drawn at once or a few bands a frame.
class SvgRaster {
 public:
  static constexpr int kBandRows = 32;

  // Throws ImageError when a side is under 1 or over the limit.
  SvgRaster(std::shared_ptr<const SvgDrawing> drawing, int width, int height, const DecodeLimits& limits = {});
  ~SvgRaster();
  SvgRaster(const SvgRaster&) = delete;
  SvgRaster& operator=(const SvgRaster&) = delete;

  int width() const { return pixels_.width(); }
  int height() const { return pixels_.height(); }
  int rowsDrawn() const { return rowsDrawn_; }
  bool done() const { return rowsDrawn_ == pixels_.height(); }

  // Draws the next `rows` rows, rounded up to whole bands (at least one; fewer when the picture ends sooner).
  void DrawRows(int rows);
  // The picture, its rows not yet drawn drawn first.
  Image Finish();

 private:
  void drawBand();

  std::shared_ptr<const SvgDrawing> drawing_;
  NSVGrasterizer* rasterizer_;
  float scale_;
  Image pixels_;
  Image band_;  // the rows being drawn with a margin above and below (see drawBand)
  std::vector<NSVGshape> shapes_;  // copies of the shapes that reach the band being drawn
  int rowsDrawn_ = 0;
};

}  // namespace orchard
