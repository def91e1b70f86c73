// SVG drawings rasterised band by band: the bands put together are the picture drawn at once.

#include "platform/image/svg_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>


namespace orchard {
namespace {

// Curves, a gradient, a stroke and transparent gaps whose colours the rasteriser mends from their
// neighbours, all crossing many band edges.
constexpr const char* kBusySvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='160' viewBox='0 0 90 160'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#ff8000'/><stop offset='1' stop-color='#0040ff' stop-opacity='0.3'/>"
    "</linearGradient></defs>"
    "<circle cx='45' cy='50' r='33.3' fill='url(#g)'/>"
    "<path d='M5 150 C 30 90, 60 170, 85 101' stroke='#20a020' stroke-width='3.7' fill='none'/>"
    "<ellipse cx='30' cy='120' rx='11.1' ry='23.9' fill='#c03060' fill-opacity='0.6'/></svg>";

// Drawn `rows` at a time: whole bands each time, up to the picture's end.
Image Banded(const std::shared_ptr<const SvgDrawing>& drawing, int width, int height, int rows) {
  SvgRaster raster(drawing, width, height);
  // Rounds up to whole bands as DrawRows does: with bands of 32, 7 rows become 32 and 64 stay 64.
  const int step = (rows + SvgRaster::kBandRows - 1) / SvgRaster::kBandRows * SvgRaster::kBandRows;
  while (!raster.done()) {
    const int before = raster.rowsDrawn();
    raster.DrawRows(rows);
    // The last step may be shorter: 160 rows taken 64 at a time stop at 64, 128 and 160.
    EXPECT_EQ(raster.rowsDrawn(), std::min(raster.height(), before + step));
  }
  return raster.Finish();
}

// "" when the two pictures are the same; else the first pixel that differs and how many do.
std::string Difference(const Image& a, const Image& b) {
  // Checked first because the loops below use the bounds of `a` to index both pictures.
  if (a.width() != b.width() || a.height() != b.height()) return "the sizes differ";
  std::string first;
  int count = 0;
  // `count++` runs only for a differing pixel, so `first` keeps the earliest one in row order.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.pixel(x, y) == b.pixel(x, y)) && count++ == 0) first = std::to_string(x) + "," + std::to_string(y);
  return count == 0 ? "" : std::to_string(count) + " pixels differ, the first at " + first;
}

void ExpectBandsMakeTheWhole(const std::shared_ptr<const SvgDrawing>& drawing, int width, int height) {
  // Finish on a fresh raster draws every band in one call. Bands start at the same rows however
  // the calls are split, so the pictures can be compared exactly, without a tolerance.
  const Image whole = SvgRaster(drawing, width, height).Finish();
  ASSERT_FALSE(whole.empty());
  // Counts up to 32 draw one band a call and 64 draws two; one row short of the height rounds up
  // to the whole picture.
  for (int rows : {1, 2, 3, 7, 64, whole.height() - 1}) {
    SCOPED_TRACE(std::to_string(rows) + " rows a band");
    EXPECT_EQ(Difference(Banded(drawing, width, height, rows), whole), "");
  }
}

TEST(SvgRaster, BandsOfAnySizeMakeTheWholePictureExactly) {
  const std::string text = kBusySvg;
  const auto drawing = SvgDrawing::Parse(std::as_bytes(std::span(text)), "busy.svg");
  // The drawing's own size, then one limited by its width (203/90 is under 361/160), then one
  // limited by its height, where the result is far narrower than the 1000 asked for.
  for (auto [width, height] : {std::pair{90, 160}, {203, 361}, {1000, 377}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ExpectBandsMakeTheWhole(drawing, width, height);
  }
}

TEST(SvgRaster, EveryBackgroundOfTheGameComesOutTheSameInBands) {
  const char* root = std::getenv("ORCHARD_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(root) / "assets/art/backgrounds")) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ExpectBandsMakeTheWhole(SvgDrawing::Load(entry.path()), 270, 555);
    ++seen;
  }
  // Without this count, a folder holding no SVG files would pass with nothing compared.
  EXPECT_GT(seen, 1);
}

TEST(SvgRaster, RowsAreDrawnInWholeBandsAndFinishDrawsTheRest) {
  const std::string text = kBusySvg;
  const auto drawing = SvgDrawing::Parse(std::as_bytes(std::span(text)), "busy.svg");
  SvgRaster raster(drawing, 90, 160);
  // 50 rows round up to two bands of 32, hence 64.
  raster.DrawRows(50);
  EXPECT_EQ(raster.rowsDrawn(), 64);
  raster.DrawRows(0);  // at least one band
  EXPECT_EQ(raster.rowsDrawn(), 96);
  // Asks for 32 bands, but drawing stops at the picture's end, two bands on from row 96.
  raster.DrawRows(1000);
  EXPECT_TRUE(raster.done());
  raster.DrawRows(1);
  EXPECT_EQ(raster.rowsDrawn(), 160);
  // Comes last because Finish moves the pixels out of the raster.
  EXPECT_EQ(Difference(raster.Finish(), SvgRaster(drawing, 90, 160).Finish()), "");
}

TEST(SvgDrawing, TextWithoutADrawingIsRefusedNamingItsSource) {
  // The first text fails the search for a root element; the second has one and is refused for
  // having no size.
  for (std::string text : {"just text, no drawing", "<svg xmlns='http://www.w3.org/2000/svg'></svg>"}) {
    SCOPED_TRACE(text);
    try {
      SvgDrawing::Parse(std::as_bytes(std::span(text)), "notes.txt");
      FAIL() << "expected an error";
    } catch (const ImageError& error) {
      EXPECT_NE(std::string(error.what()).find("\"notes.txt\""), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace orchard
