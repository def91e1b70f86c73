// Decoding and encoding pictures: row order, round trips, SVG sizes, corrupt and oversized input.

#include "platform/image/image_codec.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/device/tests/test_files.hpp"
#include "platform/image/tests/test_pictures.hpp"

namespace orchard {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::AsBytes;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kYellow;
using testing::QuadrantCentres;
using testing::Quadrants;

// A 3x2 PNG written by hand (not by our encoder): top row red, green, blue at half alpha; bottom row white,
// transparent black, (10, 20, 30, 40).
const std::vector<std::uint8_t> kHandMadePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00,
    0x1c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x19, 0xfe, 0x37, 0x30,
    0xfc, 0x07, 0x02, 0x06, 0x20, 0xe0, 0x12, 0x91, 0xd3, 0x00, 0x00, 0x95, 0x54, 0x09, 0xdc, 0x33, 0x7e, 0xde,
    0x50, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Every pixel different, alpha included, so any lost or moved byte shows.
Image Gradient(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts wrap: in row 63, y * 5 is 315 and is stored as 59. Multiplying by an odd number
      // still gives different bytes for different coordinates below 256, so pixels keep differing
      // in red or green at the sizes used here.
      image.setPixel(x, y, Rgba{static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5),
                                static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return image;
}

// Colours may drift by the tolerance because JPEG is lossy. Alpha must be exactly 255, since a
// JPEG decodes opaque.
void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_EQ(actual.a, 255);
}

// Bytes that our encoder did not produce catch a row flip or channel swap that encoder and decoder
// would otherwise cancel out between them. The translucent last pixel also shows that colours come
// back as stored, not multiplied by alpha.
TEST(ImageCodec, DecodesAPngWrittenElsewhereTopRowFirst) {
  const Image image = DecodePicture(AsBytes(kHandMadePng), "hand-made.png");
  ASSERT_EQ(image.width(), 3);
  ASSERT_EQ(image.height(), 2);
  EXPECT_EQ(image.pixel(0, 0), kRed);
  EXPECT_EQ(image.pixel(1, 0), kGreen);
  EXPECT_EQ(image.pixel(2, 0), (Rgba{0, 0, 255, 128}));
  EXPECT_EQ(image.pixel(0, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(image.pixel(1, 1), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(image.pixel(2, 1), (Rgba{10, 20, 30, 40}));
}

TEST(ImageCodec, PngRoundTripKeepsEveryByte) {
  const Image original = Gradient(61, 37);  // odd sizes: no row padding may creep in
  const std::vector<std::uint8_t> png = EncodePng(original);
  EXPECT_THAT(std::vector<std::uint8_t>(png.begin(), png.begin() + 4), ElementsAre(0x89, 'P', 'N', 'G'));
  const Image decoded = DecodePicture(AsBytes(png), "round-trip.png");
  ASSERT_EQ(decoded.width(), 61);
  ASSERT_EQ(decoded.height(), 37);
  // PNG is lossless, so the whole pixel buffers are compared, alpha included.
  EXPECT_EQ(decoded.bytes(), original.bytes());
}

// Compares only the centres of four flat colour areas, away from the borders where JPEG blurs
// neighbouring colours together. Four different colours make a flip or a swapped channel visible.
TEST(ImageCodec, JpegRoundTripKeepsColoursAndOrientation) {
  const Image original = Quadrants(64, 48);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(original, 75);
  EXPECT_THAT(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 2), ElementsAre(0xff, 0xd8));
  const Image decoded = DecodePicture(AsBytes(jpeg), "avatar.jpg");
  ASSERT_EQ(decoded.width(), 64);
  ASSERT_EQ(decoded.height(), 48);
  // The order must match the order in which QuadrantCentres returns its samples.
  const std::vector<Rgba> expected = {kRed, kGreen, kBlue, kYellow};
  const std::vector<Rgba> centres = QuadrantCentres(decoded);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectNear(centres[i], expected[i], 12);
  }
}

TEST(ImageCodec, JpegQualityIsUsedAndChecked) {
  const Image picture = Gradient(64, 64);
  // The same picture must shrink at a lower quality, which shows that the argument reaches the
  // encoder instead of being replaced by a fixed value.
  EXPECT_LT(EncodeJpeg(picture, 10).size(), EncodeJpeg(picture, 95).size());
  EXPECT_NO_THROW(EncodeJpeg(picture, 1));
  EXPECT_NO_THROW(EncodeJpeg(picture, 100));
  // 0 and 101 lie just outside the accepted range, whose two ends are tried above.
  EXPECT_THROW(EncodeJpeg(picture, 0), ImageError);
  EXPECT_THROW(EncodeJpeg(picture, 101), ImageError);
  EXPECT_THROW(EncodePng(Image()), ImageError);
}

// Red top-left quarter on blue; the drawing's own size differs from the sizes asked for.
constexpr const char* kQuarterSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    "<rect width='100' height='100' fill='#0000ff'/><rect width='50' height='50' fill='#ff0000'/></svg>";

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Red fills only the top-left quarter, so a vertical flip would show red in the third sample and a
// horizontal flip in the second. For 200x100 the result is 100x100, and the samples fall at (25,
// 25), (75, 25) and (25, 75).
TEST(ImageCodec, SvgIsDrawnAtTheSizeAskedForTheRightWayUp) {
  const struct {
    int askedWidth, askedHeight, width, height;
  } cases[] = {{32, 32, 32, 32}, {256, 256, 256, 256}, {200, 100, 100, 100}};  // the square drawing stays square
  for (const auto& [askedWidth, askedHeight, width, height] : cases) {
    SCOPED_TRACE(std::to_string(askedWidth) + "x" + std::to_string(askedHeight));
    const Image image = DecodeSvg(AsBytes(Text(kQuarterSvg)), askedWidth, askedHeight, "quarter.svg");
    ASSERT_EQ(image.width(), width);
    ASSERT_EQ(image.height(), height);
    EXPECT_EQ(image.pixel(width / 4, height / 4), kRed);
    EXPECT_EQ(image.pixel(width * 3 / 4, height / 4), kBlue);
    EXPECT_EQ(image.pixel(width / 4, height * 3 / 4), kBlue);
  }
}

TEST(ImageCodec, SvgSizeAndContentAreChecked) {
  const auto svg = Text(kQuarterSvg);
  EXPECT_THROW(DecodeSvg(AsBytes(svg), 0, 10, "quarter.svg"), ImageError);
  // The limit applies to the size asked for, not to the drawing's own 100x100, and a side equal to
  // the limit is accepted. The next call asks for one pixel more and must fail.
  EXPECT_NO_THROW(DecodeSvg(AsBytes(svg), 64, 8, "quarter.svg", DecodeLimits{64}));
  try {
    DecodeSvg(AsBytes(svg), 65, 8, "quarter.svg", DecodeLimits{64});
    // Reached only when nothing was thrown. An exception of another type is not caught below and
    // fails the test as well.
    FAIL() << "expected an error";
  } catch (const ImageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("\"quarter.svg\""));
    EXPECT_THAT(error.what(), HasSubstr("limit is 64"));
  }
  EXPECT_THROW(DecodeSvg(AsBytes(Text("just text, no drawing")), 8, 8, "notes.txt"), ImageError);
}

// Works on its own copy, so the caller's picture stays intact for the other cases. XOR with a
// nonzero constant changes each byte it touches, and a range running past the end is cut off
// there.
std::vector<std::uint8_t> Corrupted(std::vector<std::uint8_t> bytes, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) bytes[i] ^= 0x5a;
  return bytes;
}

// Damage at offset 12 hits the IHDR chunk's type field. Damage at offset 45 lies behind the
// signature and the whole IHDR chunk, which end at byte 33, so the declared size stays readable
// and the error has to come from the data that follows.
TEST(ImageCodec, CorruptPicturesAreClearErrorsNamingTheSource) {
  const std::vector<std::uint8_t> png = EncodePng(Gradient(40, 30));
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(Quadrants(40, 30), 75);
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},
      {"garbage", std::vector<std::uint8_t>(500, 0x42)},
      {"png signature only", {png.begin(), png.begin() + 8}},
      {"png cut in half", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
      {"png with damaged pixel data", Corrupted(png, 45, 40)},
      {"png with damaged header", Corrupted(png, 12, 4)},
      {"jpeg cut in half", {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)}},
      {"jpeg start marker only", {0xff, 0xd8}},
  };
  for (const auto& [name, bytes] : cases) {
    try {
      DecodePicture(AsBytes(bytes), name);
      // ADD_FAILURE records the problem without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << name << " decoded";
    } catch (const ImageError& error) {
      // The quotes are part of the match: the message must carry the source name in the form
      // \"name\".
      EXPECT_THAT(error.what(), HasSubstr(std::string("\"") + name + "\"")) << name;
    }
  }
}

// No limits are passed, so the default of 4096 applies. Each side is tried at the limit and one
// pixel over it, with the other side at 1 so that the pictures stay small.
TEST(ImageCodec, PicturesOverTheLimitAreRefusedAtTheLimitAccepted) {
  const struct {
    const char* name;
    int width;
    int height;
    bool accepted;
  } cases[] = {
      {"4096 wide", 4096, 1, true}, {"4097 wide", 4097, 1, false},
      {"4096 high", 1, 4096, true}, {"4097 high", 1, 4097, false},
  };
  for (const auto& c : cases) {
    const Image picture(c.width, c.height);
    // Each picture is encoded in both formats, so the limit is proven for PNG and JPEG alike.
    for (const auto& [format, bytes] : {std::pair{"png", EncodePng(picture)}, std::pair{"jpeg", EncodeJpeg(picture, 75)}}) {
      const std::string source = std::string(c.name) + "." + format;
      if (c.accepted) {
        EXPECT_EQ(DecodePicture(AsBytes(bytes), source).width(), c.width) << source;
        continue;
      }
      try {
        DecodePicture(AsBytes(bytes), source);
        ADD_FAILURE() << source << " accepted";
      } catch (const ImageError& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"" + source + "\"")) << source;
        EXPECT_THAT(error.what(), HasSubstr("limit is 4096")) << source;
      }
    }
  }
}

TEST(ImageCodec, FilesAreReadAndAMissingFileIsNamed) {
  testing::TemporaryDirectory directory;
  const auto file = directory.path() / "photo.png";
  const std::vector<std::uint8_t> png = EncodePng(Quadrants(8, 6));
  // The string is built from a range, so zero bytes inside the PNG are kept.
  testing::WriteFile(file, std::string(png.begin(), png.end()));
  // A lossless file must give back the same pixels as a freshly drawn picture.
  EXPECT_EQ(LoadPictureFile(file).bytes(), Quadrants(8, 6).bytes());
  try {
    LoadPictureFile(directory.path() / "missing.png");
    FAIL() << "expected an error";
  } catch (const ImageError& error) {
    // Only the file name is matched, because the directory part differs between machines.
    EXPECT_THAT(error.what(), HasSubstr("missing.png"));
  }
}

}  // namespace
}  // namespace orchard
