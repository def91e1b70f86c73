// orchard-rush --headless on the gallery scene with its script: every screenshot the script names is
// written, full size and not blank, each page differs from the others, and the widget page shows the
// animation event's burst and the pressed button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/image_codec.hpp"

namespace orchard {
namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
  const char* dir = std::getenv("ORCHARD_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

fs::path Script() { return SourceDir() / "tools/gallery/gallery.script"; }

// The files of the script's screenshot commands, in order.
std::vector<std::string> ScreenshotsOfScript() {
  std::ifstream in(Script());
  std::vector<std::string> files;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string time, command, file;
    if (words >> time >> command >> file && command == "screenshot") files.push_back(file);
  }
  return files;
}

// Pixels of the 540 × 960 shot that differ by more than a little between a and b, in a square around (x, y).
int ChangedPixels(const Image& a, const Image& b, int x, int y, int half) {
  int changed = 0;
  for (int py = y - half; py < y + half; ++py)
    for (int px = x - half; px < x + half; ++px) {
      Rgba p = a.pixel(px, py), q = b.pixel(px, py);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++changed;
    }
  return changed;
}

class GalleryScreenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = fs::temp_directory_path() / ("orchard_gallery_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string command = "cd '" + folder.string() + "' && '" ORCHARD_RUSH "' --headless --scene scenes/gallery.json --script '" +
                          Script().string() + "' > run.log 2>&1";
    exitCode = std::system(command.c_str());
    for (const std::string& file : ScreenshotsOfScript())
      if (fs::exists(folder / file)) shots[file] = LoadPictureFile(folder / file);
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  static std::string RunLog() {
    std::ifstream in(folder / "run.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline fs::path folder;
  static inline int exitCode = -1;
  static inline std::map<std::string, Image> shots;
};

TEST_F(GalleryScreenshots, EveryShotIsWrittenFullSizeAndNotBlank) {
  ASSERT_EQ(exitCode, 0) << RunLog();
  const std::vector<std::string> files = ScreenshotsOfScript();
  ASSERT_GE(files.size(), 10u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(shots.count(file)) << "not written\n" << RunLog();
    const Image& shot = shots.at(file);
    ASSERT_EQ(shot.width(), 540);
    ASSERT_EQ(shot.height(), 960);
    // A page of art and labels holds many colours; the background alone fills well under nine tenths of it.
    std::set<uint32_t> colours;
    const Rgba background = shot.pixel(2, 2);
    int backgroundPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        Rgba p = shot.pixel(x, y);
        colours.insert(p.r << 16 | p.g << 8 | p.b);
        if (p == background) ++backgroundPixels;
      }
    EXPECT_GT(colours.size(), 500u);
    EXPECT_LT(backgroundPixels, shot.width() * shot.height() * 9 / 10);
  }
}

TEST_F(GalleryScreenshots, EachPageShowsSomethingElse) {
  ASSERT_EQ(exitCode, 0) << RunLog();
  const std::vector<std::string> files = ScreenshotsOfScript();
  // The two widget shots share a page; all pages of art differ from each other and from it.
  for (size_t i = 0; i + 1 < files.size(); ++i)
    for (size_t j = i + 1; j + 1 < files.size(); ++j) {
      SCOPED_TRACE(files[i] + " against " + files[j]);
      EXPECT_GT(ChangedPixels(shots.at(files[i]), shots.at(files[j]), 270, 500, 260), 20000);
    }
}

TEST_F(GalleryScreenshots, WidgetPageShowsTheAnimationEventAndThePressedButton) {
  ASSERT_EQ(exitCode, 0) << RunLog();
  const std::vector<std::string> files = ScreenshotsOfScript();
  const Image& before = shots.at(files[files.size() - 2]);
  const Image& after = shots.at(files.back());
  // The coin's clip bursts particles at its event (world (1.35, −3.95), pixel (400, 859)) and tints the coin.
  EXPECT_GT(ChangedPixels(before, after, 400, 859, 60), 800);
  // The Play button (reference (280, 1090), pixel (140, 545)) is pressed in the second shot: darker and smaller.
  EXPECT_GT(ChangedPixels(before, after, 140, 545, 30), 400);
  // The texts and fills above them are the same in both.
  EXPECT_LT(ChangedPixels(before, after, 270, 150, 100), 50);
}

}  // namespace
}  // namespace orchard
