// A corrupt or unusable store file never stops the game: it is moved aside, logged, and a fresh store starts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/store/settings_store.hpp"
#include "platform/store/store_file_aside.hpp"
#include "platform/store/tests/store_test_support.hpp"

namespace orchard {
namespace {

using ::testing::HasSubstr;
using StoreRecoveryTest = testing::StoreTest;

using testing::ReadFile;
using testing::WriteFile;

// The size check comes first because the subtraction is unsigned: for a two-character text and
// "-wal", 2 - 4 would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The set-aside store files, without their journal companions.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos && !EndsWith(name, "-wal") && !EndsWith(name, "-shm")) {
      found.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order, so sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

// A real store file with enough keys to span many pages, closed so that everything sits in the main file.
std::string ValidStoreBytes(const std::filesystem::path& directory) {
  {
    SettingsStore store(directory, SettingsStoreOptions{[](const std::string&) {}});
    // The values alone take 300 * 40 = 12000 bytes, which cannot fit in two pages of 4096.
    for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
  }
  return ReadFile(directory / SettingsStore::kFileName);
}

TEST_F(StoreRecoveryTest, CorruptFilesAreMovedAsideKeptAndAFreshStoreStarts) {
  const std::string valid = ValidStoreBytes(directory.path() / "source");
  // Above 8192 bytes, half the file is more than 4096, so the mid-way cut stays a different case
  // from the one-page cut.
  ASSERT_GT(valid.size(), 8192u);
  // The first content has no SQLite header at all, the next two keep the header but lose later
  // pages, and the last ends inside the 100-byte header.
  const std::pair<const char*, std::string> corruptFiles[] = {
      {"garbage", std::string(3000, '\x5a')},
      {"database truncated mid-way", valid.substr(0, valid.size() / 2)},
      {"database truncated to one page", valid.substr(0, 4096)},
      {"header cut short", valid.substr(0, 50)},
  };
  for (const auto& [name, content] : corruptFiles) {
    SCOPED_TRACE(name);
    testing::TemporaryDirectory dataDirectory;
    const auto file = dataDirectory.path() / SettingsStore::kFileName;
    WriteFile(file, content);
    // The log belongs to the fixture and collects lines across the loop, so it is emptied for the
    // one-line check below.
    logLines.clear();
    {
      SettingsStore store(dataDirectory.path(), options());
      EXPECT_EQ(store.file(), file);
      // The truncated contents come from a store that held key1, so getting the default shows that
      // the new store starts empty rather than salvaging values.
      EXPECT_EQ(store.GetString("key1", "default"), "default");
      store.SetInt("LevCount", 1);
    }
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_THAT(logLines[0], HasSubstr("is damaged"));
    EXPECT_THAT(logLines[0], HasSubstr("moved it aside"));
    const auto aside = AsideFiles(dataDirectory.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), content);  // kept byte for byte
    EXPECT_THAT(logLines[0], HasSubstr(aside[0].string()));
    // Opening the folder again after the first store closed shows that the replacement was written
    // to disk and not just held in memory.
    SettingsStore fresh(dataDirectory.path(), options());
    EXPECT_EQ(fresh.GetInt("LevCount", 0), 1);
    EXPECT_EQ(logLines.size(), 1u);  // the fresh file is healthy
  }
}

TEST_F(StoreRecoveryTest, AStaleJournalGoesAsideWithItsFile) {
  WriteFile(storeFile(), std::string(2000, '\x01'));
  WriteFile(storeFile().string() + "-wal", "old journal");
  SettingsStore store(directory.path(), options());
  const auto aside = AsideFiles(directory.path());
  ASSERT_EQ(aside.size(), 1u);
  // The journal must take the new name of its database plus "-wal", since SQLite finds a journal
  // by that name.
  EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "old journal");
  EXPECT_EQ(store.GetInt("LevCount", 0), 0);
}

TEST_F(StoreRecoveryTest, SetAsideNamesCarryTheTimeAndNeverOverwrite) {
  constexpr std::time_t kMoment = 1798747200;  // 2026-12-31 20:00:00 UTC
  const std::string base = storeFile().string() + ".corrupt-20261231T200000Z";
  WriteFile(storeFile(), "first");
  // The same moment is used for all three moves, so the names collide and the suffix has to count
  // up. Each move takes the file away, which is why it is written again before the next.
  EXPECT_EQ(MoveStoreFileAside(storeFile(), kMoment), base);
  WriteFile(storeFile(), "second");
  EXPECT_EQ(MoveStoreFileAside(storeFile(), kMoment), base + "-2");
  WriteFile(storeFile(), "third");
  EXPECT_EQ(MoveStoreFileAside(storeFile(), kMoment), base + "-3");
  // Reading the earlier copies after the later moves proves that a taken name was skipped, not
  // replaced.
  EXPECT_EQ(ReadFile(base), "first");
  EXPECT_EQ(ReadFile(base + "-2"), "second");
  EXPECT_FALSE(std::filesystem::exists(storeFile()));
}

TEST_F(StoreRecoveryTest, NoUsableFileMeansAStoreInMemoryAndTheLogSaysSo) {
  // A regular file stands where a parent folder is needed, so the store's folder cannot be
  // created, whatever rights the test runs with.
  WriteFile(directory.path() / "plain", "x");
  SettingsStore store(directory.path() / "plain" / "orchard-rush", options());
  EXPECT_TRUE(store.file().empty());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_THAT(logLines[0], HasSubstr("in memory only"));
  store.SetInt("LevCount", 3);
  EXPECT_EQ(store.GetInt("LevCount", 0), 3);
  // Values can be set and read back within this object, but Save reports false because there is no
  // file to keep them.
  EXPECT_FALSE(store.Save());
}

}  // namespace
}  // namespace orchard
