// Reading an SVG's pixel size without rasterising it.
#include <gtest/gtest.h>

#include "platform/image/image.hpp"
#include "platform/render/svg_size.hpp"

namespace orchard {
namespace {

// One accepted drawing: the text of its opening tag and the pixel size that ReadSvgSize must give
// for it.
struct SizeCase {
  const char* svg;
  int width, height;
};

TEST(SvgSize, ReadsWidthAndHeightOrViewBox) {
  // A percentage is no pixel size, so the fourth case must fall back to its viewBox, which also
  // uses commas; the fifth checks that stroke-width is not taken for width.
  const SizeCase cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128">)", 256, 128},
      {R"(<?xml version="1.0"?><svg width='100px' height='320px' viewBox="0 0 50 160">)", 100, 320},
      {R"(<svg viewBox="0 0 1080 1920" xmlns="http://www.w3.org/2000/svg">)", 1080, 1920},
      {R"(<svg width="100%" height="100%" viewBox="0,0,640,80">)", 640, 80},
      {R"(<svg stroke-width="4" viewBox="0 0 64 64">)", 64, 64},
  };
  for (const SizeCase& c : cases) {
    SvgSize size = ReadSvgSize(c.svg, "case.svg");
    EXPECT_EQ(size.width, c.width) << c.svg;
    EXPECT_EQ(size.height, c.height) << c.svg;
  }
}

TEST(SvgSize, RefusesDrawingsWithoutASize) {
  // A width with no height is refused, and so is a viewBox 0 wide and 5 high.
  for (const char* svg : {"<html></html>", "<svg>", R"(<svg width="10">)", R"(<svg viewBox="0 0 0 5">)"})
    EXPECT_THROW(ReadSvgSize(svg, "bad.svg"), ImageError) << svg;
}

}  // namespace
}  // namespace orchard
