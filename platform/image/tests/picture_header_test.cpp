// Reading a picture's size from its header, before decoding: real headers, hand-made JPEG segment layouts, and
// every cut-short prefix.

#include "platform/image/picture_header.hpp"

#include <gtest/gtest.h>

#include "platform/image/image_codec.hpp"
#include "platform/image/tests/test_pictures.hpp"

namespace orchard {
namespace {

using testing::AsBytes;

// Sizes with unequal sides reveal swapped width and height, and 300 and 4097 need more than one
// byte. 4097 is above the default decode limit yet must be read, because applying limits is not
// the header reader's job.
TEST(PictureHeader, ReadsTheSizeOfEncodedPictures) {
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 200}, {300, 7}, {4097, 2}};
  for (const auto& [width, height] : sizes) {
    const Image picture(width, height);
    const PictureHeader png = ReadPictureHeader(AsBytes(EncodePng(picture)), "p.png");
    EXPECT_EQ(png.format, PictureFormat::Png);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    const PictureHeader jpeg = ReadPictureHeader(AsBytes(EncodeJpeg(picture, 75)), "p.jpg");
    EXPECT_EQ(jpeg.format, PictureFormat::Jpeg);
    EXPECT_EQ(jpeg.width, width);
    EXPECT_EQ(jpeg.height, height);
  }
}

// Wraps hand-written segments between the start and end markers, hence the 4 extra bytes. ReadJpeg
// refuses a frame header with no end marker after it, so the cases would fail without the last two
// bytes.
std::vector<std::uint8_t> Jpeg(std::initializer_list<std::uint8_t> segments) {
  std::vector<std::uint8_t> bytes(segments.size() + 4);
  bytes[0] = 0xff;
  bytes[1] = 0xd8;  // start of image
  std::copy(segments.begin(), segments.end(), bytes.begin() + 2);
  bytes[bytes.size() - 2] = 0xff;
  bytes[bytes.size() - 1] = 0xd9;  // end of image
  return bytes;
}

// A segment's length counts its own two bytes but not the marker. In the APP0 case the length
// field is at offset 4 and holds 4, so the walk continues at offset 8 with the frame marker. The
// Huffman table's marker, C4, lies within the frame marker range and must be skipped like any
// other segment.
TEST(PictureHeader, WalksJpegSegmentsToTheFrameHeader) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // The frame header stores height before width: 01 00 00 80 means 256 high and 128 wide.
    int width;
    int height;
  } cases[] = {
      {"baseline frame first", Jpeg({0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x02, 0x00, 0x03, 0x01, 0x01, 0x11, 0x00}), 3,
       2},
      {"after an APP0 segment",
       Jpeg({0xff, 0xe0, 0x00, 0x04, 0xaa, 0xbb, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x01, 0x00, 0x00, 0x80, 0x01, 0x01,
             0x11, 0x00}),
       128, 256},
      {"fill bytes before a marker",
       Jpeg({0xff, 0xff, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x05, 0x00, 0x06, 0x01, 0x01, 0x11, 0x00}), 6, 5},
      {"progressive frame after a Huffman table",
       Jpeg({0xff, 0xc4, 0x00, 0x03, 0x00, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x00, 0x09, 0x00, 0x0a, 0x01, 0x01, 0x11,
             0x00}),
       10, 9},
  };
  for (const auto& c : cases) {
    const PictureHeader header = ReadPictureHeader(AsBytes(c.bytes), c.name);
    EXPECT_EQ(header.width, c.width) << c.name;
    EXPECT_EQ(header.height, c.height) << c.name;
  }
}

// The case without an end marker spells out its bytes in full, because the Jpeg helper would
// append one.
TEST(PictureHeader, RefusesMalformedJpegLayouts) {
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"scan before any frame", Jpeg({0xff, 0xda, 0x00, 0x02})},
      {"zero height (height given later)", Jpeg({0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x00, 0x00, 0x03})},
      {"segment length below 2", Jpeg({0xff, 0xe0, 0x00, 0x01})},
      {"no marker where one must be", Jpeg({0x12, 0x34})},
      {"no end marker", {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x02, 0x00, 0x03, 0x01, 0x01}},
  };
  for (const auto& [name, bytes] : cases) EXPECT_THROW(ReadPictureHeader(AsBytes(bytes), name), ImageError) << name;
}

// Every prefix of a real file either reads the true size or is an ImageError; bounds are checked under ASan.
TEST(PictureHeader, EveryCutShortPrefixIsAnErrorOrTheTrueSize) {
  const Image picture(21, 13);
  for (const auto& bytes : {EncodePng(picture), EncodeJpeg(picture, 75)}) {
    // Runs from the empty prefix up to and including the whole file.
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      // Both outcomes are allowed, so ImageError is swallowed. Another exception type would escape
      // and fail the test.
      try {
        const PictureHeader header = ReadPictureHeader(AsBytes(prefix), "prefix");
        EXPECT_EQ(header.width, 21) << length;
        EXPECT_EQ(header.height, 13) << length;
      } catch (const ImageError&) {
      }
    }
    // A cut-short JPEG is never taken for a whole one.
    if (bytes[0] == 0xff) {
      // Dropping the last two bytes removes just the end marker, the smallest cut that must be
      // noticed.
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 2);
      EXPECT_THROW(ReadPictureHeader(AsBytes(cut), "cut.jpg"), ImageError);
    }
  }
}

}  // namespace
}  // namespace orchard
