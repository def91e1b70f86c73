#include "platform/image/svg_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/third_party/nanosvg/nanosvg.h"
#include "platform/image/third_party/nanosvg/nanosvgrast.h"

namespace orchard {
namespace {

// Rows a band is drawn with above and below its own: the rasteriser mends the colour of each transparent
// pixel from its opaque neighbours, and of the rows it is given it skips the first as a neighbour. With two
// rows above and one below, every row of a band sees the neighbours it has in the whole picture.
constexpr int kMarginAbove = 2;
constexpr int kMarginBelow = 1;

[[noreturn]] void Fail(std::string_view source, const std::string& reason) {
  throw ImageError("picture \"" + std::string(source) + "\": " + reason);
}

}  // namespace

std::shared_ptr<const SvgDrawing> SvgDrawing::Parse(std::span<const std::byte> bytes, std::string_view source) {
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // An SVG names its root element early; text without one is no drawing, whatever the parser makes of it.
  if (text.substr(0, 4096).find("<svg") == std::string::npos) Fail(source, "not an SVG drawing");
  // The parser writes into the text it reads; the units are pixels at 96 per inch.
  NSVGimage* image = nsvgParse(text.data(), "px", 96.0f);
  if (!image || !(image->width > 0) || !(image->height > 0)) {
    if (image) nsvgDelete(image);
    Fail(source, "cannot be decoded: the SVG drawing has no size");
  }
  return std::shared_ptr<const SvgDrawing>(new SvgDrawing(image, std::string(source)));
}

std::shared_ptr<const SvgDrawing> SvgDrawing::Load(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) Fail(file.string(), "cannot be opened");
  std::vector<char> text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) Fail(file.string(), "cannot be read");
  return Parse(std::as_bytes(std::span(text)), file.string());
}

SvgDrawing::~SvgDrawing() { nsvgDelete(image_); }

SvgRaster::SvgRaster(std::shared_ptr<const SvgDrawing> drawing, int width, int height, const DecodeLimits& limits)
    : drawing_(std::move(drawing)), rasterizer_(nullptr) {
  const std::string& source = drawing_->source();
  if (width < 1 || height < 1) {
    Fail(source, "an SVG needs a size of at least 1x1 to be drawn at, got " + std::to_string(width) + "x" +
                     std::to_string(height));
  }
  if (width > limits.maxSide || height > limits.maxSide) {
    Fail(source, "is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; the limit is " +
                     std::to_string(limits.maxSide) + " a side");
  }
  const NSVGimage& image = *drawing_->image_;
  scale_ = std::min(static_cast<float>(width) / image.width, static_cast<float>(height) / image.height);
  pixels_ = Image(std::max(1, static_cast<int>(std::ceil(image.width * scale_))),
                  std::max(1, static_cast<int>(std::ceil(image.height * scale_))));
  rasterizer_ = nsvgCreateRasterizer();
  if (!rasterizer_) Fail(source, "cannot make the SVG rasteriser");
}

SvgRaster::~SvgRaster() { nsvgDeleteRasterizer(rasterizer_); }

void SvgRaster::DrawRows(int rows) {
  const int bands = (std::max(1, rows) + kBandRows - 1) / kBandRows;
  for (int i = 0; i < bands && !done(); ++i) drawBand();
}

void SvgRaster::drawBand() {
  const int first = rowsDrawn_, end = std::min(pixels_.height(), first + kBandRows);
  const int top = std::max(0, first - kMarginAbove), bottom = std::min(pixels_.height(), end + kMarginBelow);
  const int w = pixels_.width();
  if (band_.width() != w || band_.height() < bottom - top) band_ = Image(w, bottom - top);
  // The rasteriser prepares every shape it is given, on or off the band: only those that reach it are given,
  // as copies linked anew (the drawing is shared). A stroke reaches past its path by at most half its width
  // times the miter limit (a square cap by half its width times √2), and a pixel more for rounding.
  const float bandTop = static_cast<float>(top) / scale_, bandBottom = static_cast<float>(bottom) / scale_;
  shapes_.clear();
  for (const NSVGshape* shape = drawing_->image_->shapes; shape; shape = shape->next) {
    const float reach = shape->strokeWidth / 2 * std::max(shape->miterLimit, 1.5f) + 1 / scale_;
    if (shape->bounds[1] - reach <= bandBottom && shape->bounds[3] + reach >= bandTop) shapes_.push_back(*shape);
  }
  for (std::size_t i = 0; i < shapes_.size(); ++i) shapes_[i].next = i + 1 < shapes_.size() ? &shapes_[i + 1] : nullptr;
  NSVGimage reaching{drawing_->image_->width, drawing_->image_->height, shapes_.empty() ? nullptr : shapes_.data()};
  // The drawing moved up by `top` rows: the band's first row is row `top` of the picture.
  nsvgRasterize(rasterizer_, &reaching, 0.0f, -static_cast<float>(top), scale_, band_.row(0).data(), w, bottom - top,
                w * 4);
  for (int y = first; y < end; ++y) {
    std::span<const std::uint8_t> from = band_.row(y - top);
    std::copy(from.begin(), from.end(), pixels_.row(y).begin());
  }
  rowsDrawn_ = end;
}

Image SvgRaster::Finish() {
  DrawRows(pixels_.height() - rowsDrawn_);
  return std::move(pixels_);
}

}  // namespace orchard
