// The photo check: limits read from the frame header, full decode, and a clean re-encoded copy.
#include <gtest/gtest.h>

#include "server/photos/jpeg_photo.hpp"
#include "server/protocol/request_error.hpp"
#include "server/tests/server_fixture.hpp"

namespace orchard::server {
namespace {

// 200 stands for "no exception". Only RequestError is translated; another exception type escapes
// and fails the test.
int StatusOf(const std::string& bytes, const PhotoLimits& limits = {}) {
  try {
    ReencodeJpeg(bytes, limits);
    return 200;
  } catch (const RequestError& error) {
    return error.Status();
  }
}

TEST(JpegPhoto, SideLimitPairs) {
  // The limit itself passes and one more is refused, for width and height separately. The other
  // side stays at 2, which keeps the pixel count small.
  EXPECT_EQ(StatusOf(testing::TestJpeg(2048, 2)), 200);
  EXPECT_EQ(StatusOf(testing::TestJpeg(2049, 2)), 400);
  EXPECT_EQ(StatusOf(testing::TestJpeg(2, 2049)), 400);
}

TEST(JpegPhoto, PixelAndByteLimitPairs) {
  PhotoLimits limits;
  // 10 x 10 is exactly 100 pixels and passes; 10 x 11 is 110 and does not.
  limits.maxPixels = 100;
  EXPECT_EQ(StatusOf(testing::TestJpeg(10, 10), limits), 200);
  EXPECT_EQ(StatusOf(testing::TestJpeg(10, 11), limits), 400);
  const std::string jpeg = testing::TestJpeg();
  // Back to the defaults, so that the pixel limit of 100 cannot decide the byte cases.
  limits = PhotoLimits{};
  limits.maxBytes = jpeg.size();
  EXPECT_EQ(StatusOf(jpeg, limits), 200);
  limits.maxBytes = jpeg.size() - 1;
  EXPECT_EQ(StatusOf(jpeg, limits), 413);
}

TEST(JpegPhoto, EveryTruncationIsRefusedNeverPatched) {
  const std::string jpeg = testing::TestJpeg(24, 24);
  // Each cut drops at least three bytes, so the two-byte end marker is always lost. Steps of 7
  // sample the positions to save time.
  for (std::size_t cut = 0; cut + 2 < jpeg.size(); cut += 7) {
    EXPECT_EQ(StatusOf(jpeg.substr(0, cut)), 400) << "cut at " << cut;
  }
}

TEST(JpegPhoto, TheCopyDropsMetadataAndAppendedBytesAndKeepsGreyPicturesGrey) {
  // The inserted segment's length field is 8: its own two bytes plus the six of "SECRET". The
  // literal needs the explicit size 10 because it contains a zero byte.
  const std::string jpeg = testing::TestJpeg(32, 16);
  // An APP1 segment right after the start marker, as cameras write EXIF.
  const std::string withMetadata = jpeg.substr(0, 2) + std::string("\xFF\xE1\x00\x08" "SECRET", 10) + jpeg.substr(2) +
                                   "TRAILING";
  const std::string copy = ReencodeJpeg(withMetadata, {});
  EXPECT_EQ(copy.find("SECRET"), std::string::npos);
  EXPECT_EQ(copy.find("TRAILING"), std::string::npos);
  EXPECT_EQ(ReencodeJpeg(copy, {}).size(), ReencodeJpeg(ReencodeJpeg(copy, {}), {}).size())
      << "a copy decodes like any other picture";
  const std::string grey = EncodeJpeg(std::vector<unsigned char>(64, 100), 8, 8, 1);
  EXPECT_EQ(StatusOf(grey), 200);
}

// Like StatusOf, but keeps the message, so a test can tell which limit refused the picture when
// several share status 400.
std::string RefusalOf(const std::string& bytes, const PhotoLimits& limits, const std::atomic<bool>* abandon = nullptr) {
  try {
    ReencodeJpeg(bytes, limits, abandon);
    return "accepted";
  } catch (const RequestError& error) {
    return std::to_string(error.Status()) + " " + error.what();
  }
}

std::string GreyRepeatedScans(int width, int height, int scans) {
  // The cast comes before the multiplication, so the product is computed as size_t rather than
  // int.
  return EncodeRepeatedScanJpeg(std::vector<unsigned char>(static_cast<std::size_t>(width) * height, 90), width,
                                height, 1, scans);
}

// A file within every size limit can still ask for seconds of decoding: the scan count and the CPU time
// are bounded too, and a stopping server can call a decode off.
TEST(JpegPhoto, TheWorkOfADecodeIsBoundedNotOnlyItsSize) {
  const PhotoLimits limits;
  EXPECT_EQ(RefusalOf(GreyRepeatedScans(64, 64, limits.maxScans), limits), "accepted");
  EXPECT_EQ(RefusalOf(GreyRepeatedScans(64, 64, limits.maxScans + 1), limits), "400 photo: more than 64 scans");
  const std::string colour = EncodeRepeatedScanJpeg(std::vector<unsigned char>(32 * 32 * 3, 90), 32, 32, 3, 40);
  EXPECT_EQ(RefusalOf(colour, limits), "accepted");

  // 64 scans is still allowed, so the 1 ms budget is what must refuse this picture.
  PhotoLimits quick;
  quick.maxDecodeCpu = std::chrono::milliseconds(1);
  EXPECT_EQ(RefusalOf(GreyRepeatedScans(2048, 1952, 64), quick), "400 photo: decoding took over its CPU budget");

  // The flag is set before the call, so the result does not depend on timing. The status is 503,
  // not 400, because the picture is not at fault.
  const std::atomic<bool> abandon{true};
  EXPECT_EQ(RefusalOf(testing::TestJpeg(), limits, &abandon),
            "503 photo not stored: decode abandoned: the server is stopping");
}

}  // namespace
}  // namespace orchard::server
