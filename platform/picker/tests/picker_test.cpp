// The desktop picker: a chosen file becomes a centred square in the data directory, and bad or huge files
// give a clear message and change nothing.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/image/image_codec.hpp"
#include "platform/picker/desktop_gallery_picker.hpp"
#include "platform/picker/picked_image.hpp"
#include "platform/picker/recording_gallery_picker.hpp"

namespace orchard {
namespace {

std::filesystem::path Scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "orchard_picker" / std::to_string(getpid()) /
                   info->name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Columns coloured by x: red grows to the right, so a crop shows which columns it kept.
Image Columns(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  return image;
}

// Records the events, in order.
struct EventLog : GalleryPickerListener {
  void OnImageSelect(const std::string& path, ImageOrientation) override { events.push_back("select " + path); }
  void OnImageLoad(const std::string& path, std::shared_ptr<const Image> tex, ImageOrientation) override {
    events.push_back("load " + path);
    picture = std::move(tex);
  }
  void OnError(const std::string& message) override { events.push_back("error " + message); }
  void OnCancel() override { events.push_back("cancel"); }
  std::vector<std::string> events;
  std::shared_ptr<const Image> picture;
};

TEST(PickedImage, AWideAndATallPictureAreCutToTheirCentredSquare) {
  const auto dir = Scratch();
  WriteBytes(dir / "wide.png", EncodePng(Columns(200, 120)));
  const Image wide = WritePickedImage(dir / "wide.png", dir / "out.png", true);
  EXPECT_EQ(wide.width(), 120);
  EXPECT_EQ(wide.height(), 120);
  EXPECT_EQ(wide.pixel(0, 0).r, 40) << "(200 - 120) / 2 columns cut on the left";
  EXPECT_EQ(LoadPictureFile(dir / "out.png").pixel(119, 119), wide.pixel(119, 119));

  WriteBytes(dir / "tall.jpg", EncodeJpeg(Columns(90, 150), 90));
  const Image tall = WritePickedImage(dir / "tall.jpg", dir / "out.png", true);
  EXPECT_EQ(tall.width(), 90);
  EXPECT_EQ(tall.height(), 90);
  EXPECT_NEAR(tall.pixel(45, 0).g, 30, 3) << "(150 - 90) / 2 rows cut at the top";
}

TEST(PickedImage, BadMissingOrHugeFilesSayWhyAndLeaveTheKeptPictureAlone) {
  const auto dir = Scratch();
  const auto kept = dir / "out.png";
  WriteBytes(kept, EncodePng(Columns(8, 8)));
  const auto keptBytes = std::filesystem::file_size(kept);

  WriteBytes(dir / "notes.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  WriteBytes(dir / "cut.png", [] {
    auto bytes = EncodePng(Columns(64, 64));
    bytes.resize(bytes.size() / 2);
    return bytes;
  }());
  WriteBytes(dir / "long.png", EncodePng(Columns(kMaxPickedSide + 1, 1)));
  { std::ofstream(dir / "huge.jpg").close(); }
  std::filesystem::resize_file(dir / "huge.jpg", kMaxPickedFileBytes + 1);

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
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << file << ": " << error.what();
    }
    EXPECT_EQ(std::filesystem::file_size(kept), keptBytes) << file;
  }
}

TEST(DesktopGalleryPicker, ADroppedFileReachesTheSubscribedListenersAsSelectThenLoad) {
  const auto dir = Scratch();
  WriteBytes(dir / "photo.png", EncodePng(Columns(30, 20)));
  WriteBytes(dir / "notes.png", {'x'});
  std::vector<std::string> log;
  DesktopGalleryPicker picker(dir, [&](const std::string& line) { log.push_back(line); });
  EventLog cell, closed;
  picker.Subscribe(&cell);
  picker.BrowseImage(true, 1.0f);
  picker.Choose(dir / "photo.png");
  picker.Choose(dir / "notes.png");
  EXPECT_TRUE(cell.events.empty()) << "events come in Pump, on the game thread";
  picker.Pump();
  const std::string written = (dir / kPickedAvatarFileName).string();
  ASSERT_EQ(cell.events.size(), 3u);
  EXPECT_EQ(cell.events[0], "select " + written);
  EXPECT_EQ(cell.events[1], "load " + written);
  EXPECT_NE(cell.events[2].find("error not a usable picture"), std::string::npos) << cell.events[2];
  ASSERT_NE(cell.picture, nullptr);
  EXPECT_EQ(cell.picture->width(), 20);
  EXPECT_EQ(LoadPictureFile(written).width(), 20);
  EXPECT_TRUE(closed.events.empty());

  picker.Unsubscribe(&cell);
  picker.Choose(dir / "photo.png");
  picker.Pump();
  EXPECT_EQ(cell.events.size(), 3u) << "no listener: the drop is logged and ignored";
  EXPECT_NE(log.back().find("ignored"), std::string::npos);
}

TEST(RecordingGalleryPicker, RaisesEventsOnlyToListenersSubscribedAtThatMoment) {
  RecordingGalleryPicker picker;
  EventLog first, second;
  picker.Subscribe(&first);
  picker.BrowseImage(true, 1.0f);
  picker.RaiseCancel();
  picker.Subscribe(&second);
  picker.Unsubscribe(&first);
  picker.RaisePicked("/p.png", std::make_shared<const Image>(Columns(2, 2)));
  picker.RaiseError("bad");
  EXPECT_EQ(first.events, std::vector<std::string>{"cancel"});
  EXPECT_EQ(second.events, (std::vector<std::string>{"select /p.png", "load /p.png", "error bad"}));
  ASSERT_EQ(picker.browses.size(), 1u);
  EXPECT_TRUE(picker.browses[0].cropping);
}

}  // namespace
}  // namespace orchard
