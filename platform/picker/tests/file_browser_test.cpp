// The file browser's model over a made-up home folder: where it starts, what it lists and how it moves.

#include "platform/picker/file_browser.hpp"
#include "testing/scratch_directory.hpp"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace orchard {
namespace {

// Each test gets its own scratch home folder, and StartingPlaces() finds it through HOME, so
// results don't depend on the machine. The tests then drive FileBrowser only through Open and Up
// and compare what it lists.
class FileBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home / "Bilder" / "Trip");
    std::filesystem::create_directories(home / ".cache");
    std::filesystem::create_directories(home / ".config");
    // Created out of name order and with mixed-case extensions, so sorting and matching are both
    // exercised; notes.txt and .hidden.png must never be listed.
    for (const char* file : {"Bilder/b.JPG", "Bilder/a.png", "Bilder/c.jpeg", "Bilder/notes.txt", "Bilder/.hidden.png",
                             "Bilder/Trip/sea.jpg", "top.png"})
      std::ofstream(home / file) << "x";
    // The folder is called Bilder rather than Pictures, so finding it proves the name came from
    // this file and not from the ~/Pictures fallback.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    setenv("HOME", home.c_str(), 1);
    // An inherited value could point the lookup at a configuration folder outside the scratch
    // home.
    unsetenv("XDG_CONFIG_HOME");
  }

  static std::vector<std::string> Names(const FileBrowser& browser) {
    std::vector<std::string> names;
    for (const BrowserEntry& entry : browser.entries()) names.push_back(entry.name);
    return names;
  }

  const testing::ScratchDirectory scratch{"orchard-browser"};
  // Initialised from `scratch`, so it must stay declared after it.
  const std::filesystem::path home = scratch.path();
};

TEST_F(FileBrowserTest, StartsAtThePicturesFolderAndHomeAndListsFoldersThenPictures) {
  FileBrowser browser(StartingPlaces());
  ASSERT_EQ(browser.entries().size(), 2u);
  EXPECT_EQ(browser.entries()[0].path, home / "Bilder");
  EXPECT_EQ(browser.entries()[1].path, home);
  EXPECT_FALSE(browser.folder());

  EXPECT_EQ(browser.Open(0), std::nullopt);
  EXPECT_EQ(browser.folder(), home / "Bilder");
  EXPECT_EQ(Names(browser), (std::vector<std::string>{"Trip", "a.png", "b.JPG", "c.jpeg"}));
  // Indices follow the listed order, folders first: 0 is Trip, 1 a.png, 2 b.JPG. Choosing a file
  // returns its path.
  EXPECT_EQ(browser.Open(2), home / "Bilder" / "b.JPG");
  EXPECT_EQ(browser.Open(99), std::nullopt);
}

TEST_F(FileBrowserTest, UpClimbsToTheStartingPlaceThenBackToTheStartingList) {
  FileBrowser browser(StartingPlaces());
  browser.Open(0);
  browser.Open(0);  // Trip
  EXPECT_EQ(Names(browser), std::vector<std::string>{"sea.jpg"});
  browser.Up();
  EXPECT_EQ(browser.folder(), home / "Bilder");
  // Bilder's parent is the home folder, yet Up leaves for the starting list because Bilder is
  // itself a starting place.
  browser.Up();
  EXPECT_FALSE(browser.folder());
  browser.Open(1);  // home: hidden folders left out
  EXPECT_EQ(Names(browser), (std::vector<std::string>{"Bilder", "top.png"}));
}

TEST_F(FileBrowserTest, WithoutAPicturesFolderHomeAloneIsOfferedAndAMissingFolderSaysWhy) {
  // Bilder still exists, but nothing names it as the pictures folder any more.
  std::filesystem::remove(home / ".config" / "user-dirs.dirs");
  FileBrowser browser(StartingPlaces());
  ASSERT_EQ(browser.entries().size(), 1u) << "no ~/Pictures either";
  EXPECT_EQ(browser.entries()[0].path, home);

  std::filesystem::remove_all(home / "Bilder");
  browser.Open(0);
  EXPECT_EQ(Names(browser), std::vector<std::string>{"top.png"});
  // Marked as a folder although nothing exists at its path, so Open tries to show it and the read
  // fails.
  FileBrowser gone({{"gone", home / "gone", true}});
  gone.Open(0);
  EXPECT_TRUE(gone.entries().empty());
  EXPECT_NE(gone.problem(), "");
}

TEST_F(FileBrowserTest, AVeryLongFolderIsCutAtItsLimitAndCountsTheRest) {
  for (std::size_t i = 0; i < FileBrowser::kMaxEntries + 5; ++i) {
    // Counting from 1000 keeps the names at four digits (1000 to 1304), so each is distinct.
    std::string name = std::to_string(1000 + i);  // appended, not "+": g++ 12 at -O3 flags "+" falsely
    name += ".png";
    std::ofstream(home / "Bilder" / name) << "x";
  }
  FileBrowser browser(StartingPlaces());
  browser.Open(0);
  EXPECT_EQ(browser.entries().size(), FileBrowser::kMaxEntries);
  EXPECT_EQ(browser.hidden(), 9u);  // 305 new pictures, the three others and Trip: 309 entries
}

}  // namespace
}  // namespace orchard
