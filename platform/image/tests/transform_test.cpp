// Resampling and cropping: exact bilinear values, orientation kept, centred squares.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/image/crop.hpp"
#include "platform/image/resample.hpp"
#include "platform/image/tests/test_pictures.hpp"

namespace orchard {
namespace {

using ::testing::ElementsAre;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kYellow;
using testing::QuadrantCentres;
using testing::Quadrants;

// Fills the picture row by row, left to right. The list must hold at least width * height levels,
// because the iterator advances once per pixel without checking for the end.
Image Grey(std::initializer_list<std::uint8_t> levels, int width, int height) {
  Image image(width, height);
  auto level = levels.begin();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, ++level) image.setPixel(x, y, Rgba{*level, *level, *level, 255});
  }
  return image;
}

// One channel is enough for pictures made by Grey, whose red, green and blue are equal. Values
// come out in the same row order that Grey takes them in.
std::vector<int> RedChannel(const Image& image) {
  std::vector<int> values;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) values.push_back(image.pixel(x, y).r);
  }
  return values;
}

// At source x = 0.25 the value is 0.25 * 255 = 63.75, which rounds to 64; at 0.75 it is 191.25,
// which rounds to 191.
TEST(Resample, SamplesAtPixelCentresWithClampedEdges) {
  // Output centres fall at source x = -0.25 (clamped to 0), 0.25, 0.75 and 1.25 (clamped to 1).
  EXPECT_THAT(RedChannel(ResizeBilinear(Grey({0, 255}, 2, 1), 4, 1)), ElementsAre(0, 64, 191, 255));
  // Halving puts every output centre between four source pixels: their average.
  const Image blocks = Grey({0, 100, 10, 20, 200, 40, 30, 32, 0, 0, 255, 255, 0, 0, 255, 255}, 4, 4);
  // The top-left block is (0 + 100 + 200 + 40) / 4 = 85 and the top-right one is (10 + 20 + 30 +
  // 32) / 4 = 23.
  EXPECT_THAT(RedChannel(ResizeBilinear(blocks, 2, 2)), ElementsAre(85, 23, 0, 255));
}

TEST(Resample, KeepsOrientationAndFlatColoursAtAnySize) {
  // The sizes cover enlarging, shrinking and a changed aspect ratio. At width 3 the colours are
  // read in columns 0 and 2, whose centres fall near source x = 10 and 53, well away from the
  // blended border at 32.
  const std::pair<int, int> sizes[] = {{128, 128}, {256, 128}, {16, 12}, {3, 500}};
  for (const auto& [width, height] : sizes) {
    const Image resized = ResizeBilinear(Quadrants(64, 48), width, height);
    // The size is asserted before any pixel is read, since QuadrantCentres derives its coordinates
    // from the picture's actual size.
    ASSERT_EQ(resized.width(), width);
    ASSERT_EQ(resized.height(), height);
    EXPECT_THAT(QuadrantCentres(resized), ElementsAre(kRed, kGreen, kBlue, kYellow)) << width << "x" << height;
  }
}

TEST(Resample, RefusesEmptyInputAndOutput) {
  EXPECT_THROW(ResizeBilinear(Image(), 4, 4), ImageError);
  EXPECT_THROW(ResizeBilinear(Quadrants(4, 4), 0, 4), ImageError);
  EXPECT_THROW(ResizeBilinear(Quadrants(4, 4), 4, -1), ImageError);
}

// An odd remainder rounds down: for 5x2 the spare width is 3, and 3 / 2 gives an offset of 1,
// leaving one column on the left and two on the right.
TEST(Crop, CentredSquareOfEveryShape) {
  const struct {
    int width, height;
    PixelRect expected;
  } cases[] = {
      {1000, 500, {250, 0, 500, 500}}, {500, 1000, {0, 250, 500, 500}}, {300, 300, {0, 0, 300, 300}},
      {5, 2, {1, 0, 2, 2}},            {2, 5, {0, 1, 2, 2}},            {1, 1, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(CentredSquare(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(Crop, TakesThePixelsOfTheRectangle) {
  const Image wide = Quadrants(40, 20);  // the centred square spans the middle: red/green above, blue/yellow below
  const Image square = CropCentredSquare(wide);
  ASSERT_EQ(square.width(), 20);
  ASSERT_EQ(square.height(), 20);
  // The square covers source columns 10 to 29, so the colour border at source column 20 lands on
  // column 10 of the square, midway between the sampled columns 5 and 15.
  EXPECT_THAT(QuadrantCentres(square), ElementsAre(kRed, kGreen, kBlue, kYellow));
  EXPECT_EQ(square.pixel(0, 0), wide.pixel(10, 0));
  EXPECT_EQ(square.pixel(19, 19), wide.pixel(29, 19));

  // This rectangle ends exactly on both far edges, 30 + 10 = 40 and 15 + 5 = 20, and is accepted.
  // Starting at 31 puts it one column past the edge.
  const Image corner = Crop(wide, PixelRect{30, 15, 10, 5});
  EXPECT_EQ(corner.pixel(0, 0), kYellow);
  EXPECT_THROW(Crop(wide, PixelRect{31, 15, 10, 5}), ImageError);
  EXPECT_THROW(Crop(wide, PixelRect{0, 0, 0, 5}), ImageError);
  EXPECT_THROW(Crop(wide, PixelRect{-1, 0, 5, 5}), ImageError);
}

}  // namespace
}  // namespace orchard
