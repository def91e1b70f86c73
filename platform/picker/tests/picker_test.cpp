// A chosen file becomes a centred square in the data directory, and bad or huge files give a clear
// message and change nothing; the recording fake raises events like a real picker.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/image/image_codec.hpp"
#include "platform/picker/picked_image.hpp"
#include "platform/picker/recording_gallery_picker.hpp"
#include "platform/picker/tests/event_log.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

// The stream closes on return, so the bytes are complete on disk before a test reads the file;
// binary mode keeps them unaltered.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Columns coloured by x: red grows to the right, so a crop shows which columns it kept.
Image Columns(int width, int height) {
  // Green holds the row in the same way. Both wrap at 256, so a colour identifies its column or
  // row only in pictures up to 256 pixels a side.
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  return image;
}

TEST(PickedImage, AWideAndATallPictureAreCutToTheirCentredSquare) {
  const testing::ScratchDirectory dir("orchard-picker");
  WriteBytes(dir / "wide.png", EncodePng(Columns(200, 120)));
  const Image wide = WritePickedImage(dir / "wide.png", dir / "out.png", true);
  EXPECT_EQ(wide.width(), 120);
  EXPECT_EQ(wide.height(), 120);
  EXPECT_EQ(wide.pixel(0, 0).r, 40) << "(200 - 120) / 2 columns cut on the left";
  // PNG is lossless, so the file must match the returned picture exactly, here at the corner
  // opposite the one checked above.
  EXPECT_EQ(LoadPictureFile(dir / "out.png").pixel(119, 119), wide.pixel(119, 119));

  WriteBytes(dir / "tall.jpg", EncodeJpeg(Columns(90, 150), 90));
  const Image tall = WritePickedImage(dir / "tall.jpg", dir / "out.png", true);
  EXPECT_EQ(tall.width(), 90);
  EXPECT_EQ(tall.height(), 90);
  // JPEG is lossy, hence the tolerance around row 30's green.
  EXPECT_NEAR(tall.pixel(45, 0).g, 30, 3) << "(150 - 90) / 2 rows cut at the top";
}

TEST(PickedImage, ALargePictureIsKeptAtMost1024PixelsASide) {
  // A 3000 × 2500 photo: its 2500-pixel square comes out 1024 × 1024, still showing the left-to-right
  // colour ramp of the columns it kept.
  const testing::ScratchDirectory dir("orchard-picker");
  // The centred square keeps columns 250 to 2749, whose red runs from 0 to 249. Columns outside it
  // wrap: x = 0 gives -25, stored as 231, and x = 2999 gives 274, stored as 18. A missing or
  // shifted crop therefore shows up as a wrong colour at the edges.
  Image photo(3000, 2500);
  for (int y = 0; y < 2500; ++y)
    for (int x = 0; x < 3000; ++x) photo.setPixel(x, y, {static_cast<std::uint8_t>((x - 250) / 10), 0, 0, 255});
  WriteBytes(dir / "photo.png", EncodePng(photo));
  const Image kept = WritePickedImage(dir / "photo.png", dir / "out.png", true);
  EXPECT_EQ(kept.width(), kMaxKeptSide);
  EXPECT_EQ(kept.height(), kMaxKeptSide);
  EXPECT_NEAR(kept.pixel(0, 500).r, 0, 2);
  EXPECT_NEAR(kept.pixel(kMaxKeptSide - 1, 500).r, 249, 2);
  // The file has to be scaled down too, not just the returned picture.
  EXPECT_EQ(LoadPictureFile(dir / "out.png").width(), kMaxKeptSide);
}

TEST(PickedImage, BadMissingOrHugeFilesSayWhyAndLeaveTheKeptPictureAlone) {
  const testing::ScratchDirectory dir("orchard-picker");
  const auto kept = dir / "out.png";
  // A valid picture is already in place, so a failed call that truncates, replaces or deletes it
  // changes the size compared after each case.
  WriteBytes(kept, EncodePng(Columns(8, 8)));
  const auto keptBytes = std::filesystem::file_size(kept);

  WriteBytes(dir / "notes.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  // Half of a real PNG: it begins correctly, but its data ends early.
  WriteBytes(dir / "cut.png", [] {
    auto bytes = EncodePng(Columns(64, 64));
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  // One pixel over the side limit, yet only one row high, so the test stays cheap.
  WriteBytes(dir / "long.png", EncodePng(Columns(kMaxPickedSide + 1, 1)));
  { std::ofstream(dir / "huge.jpg").close(); }
  // Extends the empty file to one byte over the limit without writing 32 MB of content.
  std::filesystem::resize_file(dir / "huge.jpg", kMaxPickedFileBytes + 1);

  // One byte over the limit still prints as 32 MB, which is why both numbers in the huge.jpg
  // message agree. The "." case names the scratch directory itself, which exists but is not a
  // file.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"notes.png", "not a usable picture"}, {"cut.png", "not a usable picture"},
      {"long.png", "not a usable picture"},  {"huge.jpg", "too large (32 MB; at most 32 MB)"},
      {"missing.png", "not a file"},         {".", "not a file"},
  };
  for (const auto& [file, expected] : cases) {
    try {
      WritePickedImage(dir / file, kept, true);
      ADD_FAILURE() << file << " was accepted";
    } catch (const PickedImageError& error) {
      // An exception of another type isn't caught here and fails the test.
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << file << ": " << error.what();
    }
    EXPECT_EQ(std::filesystem::file_size(kept), keptBytes) << file;
  }
}

TEST(PickedImage, AFileOfTheLimitIsTakenAndOneByteMoreIsTooLarge) {
  // Choosers that copy a file first ask the same bound the reading applies.
  EXPECT_NO_THROW(CheckPickedFileSize("chosen", kMaxPickedFileBytes));
  // The size is passed in, so no file has to exist under this name.
  EXPECT_THROW(CheckPickedFileSize("chosen", kMaxPickedFileBytes + 1), PickedImageError);
}

TEST(RecordingGalleryPicker, RaisesEventsOnlyToListenersSubscribedAtThatMoment) {
  RecordingGalleryPicker picker;
  testing::PickerEventLog first, second;
  picker.Subscribe(&first);
  picker.BrowseImage(true, 1.0f);
  picker.RaiseCancel();
  picker.Subscribe(&second);
  // From here on `first` hears nothing, so its log must end with the cancel, while `second` must
  // not have that earlier event.
  picker.Unsubscribe(&first);
  // One call raises two events, select and then load, and the log below checks that order.
  picker.RaisePicked("/p.png", std::make_shared<const Image>(Columns(2, 2)));
  picker.RaiseError("bad");
  EXPECT_EQ(first.events, std::vector<std::string>{"cancel"});
  EXPECT_EQ(second.events, (std::vector<std::string>{"select /p.png", "load /p.png", "error bad"}));
  ASSERT_EQ(picker.browses.size(), 1u);
  EXPECT_TRUE(picker.browses[0].cropping);
}

}  // namespace
}  // namespace orchard
