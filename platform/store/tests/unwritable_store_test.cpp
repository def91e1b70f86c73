// A good store file the game cannot write (a read-only folder or file, a full disk) is played from and never moved
// aside or written over; a write refused for space is tried again at the next write. Each case runs on a real read-only
// bind mount or a real full tmpfs where the machine lets the test mount one, and always with the same failure injected
// at SQLite's file layer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/device/tests/test_mounts.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/store/tests/faulty_files.hpp"
#include "platform/store/tests/store_test_support.hpp"

namespace orchard {
namespace {

using testing::FaultyFiles;
using ::testing::HasSubstr;
using testing::ReadFile;
using UnwritableStoreTest = testing::StoreTest;

bool AnythingSetAside(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

void SaveProgress(const std::filesystem::path& directory, std::int32_t level, std::int32_t coins) {
  SettingsStore store(directory, SettingsStoreOptions{[](const std::string&) {}});
  store.SetInt("LevCount", level);
  store.SetInt("Coins", coins);
}

// A folder whose store the test can make unwritable and writable again.
struct Folder {
  std::filesystem::path path;         // where the store is opened
  std::filesystem::path writable;     // the same files, writable (to check them and to set them up)
  std::function<void()> breakWrites;  // from now on, writes fail
  std::function<void()> mendWrites;   // writes reach the files again
};

// The read-only folders: a bind mount, and the injected read-only file layer on a plain folder.
void CheckReadOnlyStoreIsPlayedAndKept(const Folder& folder, std::vector<std::string>& logLines,
                                       const SettingsStoreOptions& options) {
  SaveProgress(folder.writable, 50, 999);
  const std::string before = ReadFile(folder.writable / SettingsStore::kFileName);
  folder.breakWrites();
  {
    SettingsStore store(folder.path, options);
    EXPECT_EQ(store.GetInt("LevCount", 0), 50);
    EXPECT_EQ(store.GetInt("Coins", 0), 999);
    EXPECT_FALSE(store.SavesProgress());
    store.SetInt("Coins", 1000);
    store.SetInt("LevCount", 51);
    EXPECT_EQ(store.GetInt("Coins", 0), 1000);  // new values hold for the run
    EXPECT_EQ(store.GetInt("LevCount", 0), 51);
    EXPECT_FALSE(store.Save());
  }
  ASSERT_EQ(logLines.size(), 1u) << ::testing::PrintToString(logLines);
  EXPECT_THAT(logLines[0], HasSubstr((folder.path / SettingsStore::kFileName).string()));
  EXPECT_THAT(logLines[0], HasSubstr("cannot be written ("));
  folder.mendWrites();
  EXPECT_EQ(ReadFile(folder.writable / SettingsStore::kFileName), before);
  EXPECT_FALSE(AnythingSetAside(folder.writable));
  EXPECT_FALSE(std::filesystem::exists(folder.writable / "settings.sqlite-wal"));
}

TEST_F(UnwritableStoreTest, AStoreOnAReadOnlyMountIsPlayedFromAndLeftAsItWas) {
  testing::ReadOnlyView view(directory.path());
  if (!view.available()) GTEST_SKIP() << view.why();
  CheckReadOnlyStoreIsPlayedAndKept({view.path(), directory.path(), [] {}, [] {}}, logLines, options());
}

TEST_F(UnwritableStoreTest, AnImmutableStoreFileInAWritableFolderIsPlayedFromAndLeftAsItWas) {
  std::unique_ptr<testing::ImmutableFile> immutable;
  const auto makeImmutable = [&] { immutable = std::make_unique<testing::ImmutableFile>(storeFile()); };
  SaveProgress(directory.path(), 1, 1);  // the flag needs the file; the check writes its own values first
  makeImmutable();
  if (!immutable->available()) GTEST_SKIP() << immutable->why();
  immutable.reset();
  std::filesystem::remove(storeFile());
  CheckReadOnlyStoreIsPlayedAndKept({directory.path(), directory.path(), makeImmutable, [&] { immutable.reset(); }},
                                    logLines, options());
}

TEST_F(UnwritableStoreTest, AStoreWhoseFilesOpenOnlyForReadingIsPlayedFromAndLeftAsItWas) {
  FaultyFiles faults;
  CheckReadOnlyStoreIsPlayedAndKept(
      {directory.path(), directory.path(), [] { FaultyFiles::readOnly = true; }, [] { FaultyFiles::readOnly = false; }},
      logLines, options());
}

TEST_F(UnwritableStoreTest, AFreshStartInAReadOnlyFolderPlaysInMemory) {
  testing::ReadOnlyView view(directory.path());
  if (!view.available()) GTEST_SKIP() << view.why();
  SettingsStore store(view.path(), options());
  EXPECT_TRUE(store.file().empty());
  EXPECT_FALSE(store.SavesProgress());
  store.SetInt("LevCount", 2);
  EXPECT_EQ(store.GetInt("LevCount", 0), 2);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_THAT(logLines[0], HasSubstr("in memory only"));
}

TEST_F(UnwritableStoreTest, AFolderKnownUnwritableIsReadQuietly) {
  SaveProgress(directory.path(), 50, 999);
  const std::string before = ReadFile(storeFile());
  auto known = options();
  known.folderCannotBeWritten = "Read-only file system";
  {
    SettingsStore store(directory.path(), known);
    EXPECT_EQ(store.GetInt("LevCount", 0), 50);
    store.SetInt("Coins", 1);
    EXPECT_FALSE(store.SavesProgress());
    EXPECT_EQ(store.SaveFailure(), "Read-only file system");
  }
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(ReadFile(storeFile()), before);
}

// A full disk: the write that fails for space leaves the last saved values in the file and nothing set aside; the next
// write, once there is room, writes it too. `full` says whether the disk was full already at start.
void CheckFullDiskKeepsTheStoreAndRetries(const Folder& folder, bool fullAtStart, std::vector<std::string>& logLines,
                                          const SettingsStoreOptions& options) {
  SaveProgress(folder.writable, 50, 999);
  if (fullAtStart) folder.breakWrites();
  {
    SettingsStore store(folder.path, options);
    EXPECT_EQ(store.GetInt("LevCount", 0), 50);
    if (!fullAtStart) folder.breakWrites();
    store.SetInt("LevCount", 51);
    store.SetInt("Coins", 1000);
    EXPECT_EQ(store.GetInt("LevCount", 0), 51);
    EXPECT_FALSE(store.SavesProgress());
    ASSERT_EQ(logLines.size(), 1u) << ::testing::PrintToString(logLines);
    EXPECT_THAT(logLines[0], ::testing::AnyOf(HasSubstr("full"), HasSubstr("No space left")));
    folder.mendWrites();
    store.SetInt("KnifeSel", 3);  // the next write takes the held ones with it
    EXPECT_TRUE(store.SavesProgress());
  }
  EXPECT_FALSE(AnythingSetAside(folder.writable));
  SettingsStore reopened(folder.writable, options);
  EXPECT_EQ(reopened.GetInt("LevCount", 0), 51);
  EXPECT_EQ(reopened.GetInt("Coins", 0), 1000);
  EXPECT_EQ(reopened.GetInt("KnifeSel", 0), 3);
}

// The write refused for space changes nothing in the file: the game quits with the disk still full.
void CheckFullDiskLeavesTheLastSavedValues(const Folder& folder, const SettingsStoreOptions& options) {
  SaveProgress(folder.writable, 50, 999);
  {
    SettingsStore store(folder.path, options);
    folder.breakWrites();
    store.SetInt("LevCount", 51);
  }
  folder.mendWrites();
  EXPECT_FALSE(AnythingSetAside(folder.writable));
  SettingsStore reopened(folder.writable, options);
  EXPECT_EQ(reopened.GetInt("LevCount", 0), 50);
  EXPECT_EQ(reopened.GetInt("Coins", 0), 999);
}

class FullDiskStoreTest : public UnwritableStoreTest {
 protected:
  void SetUp() override {
    if (!tmpfs.available()) GTEST_SKIP() << tmpfs.why();
  }
  Folder folder() {
    return {tmpfs.path(), tmpfs.path(), [this] { tmpfs.Fill(); }, [this] { tmpfs.Free(); }};
  }
  testing::SmallTmpfs tmpfs{512 * 1024};
};

TEST_F(FullDiskStoreTest, OnARealFullTmpfsAFailedWriteIsRetriedAtTheNext) {
  CheckFullDiskKeepsTheStoreAndRetries(folder(), false, logLines, options());
}

TEST_F(FullDiskStoreTest, OnATmpfsFullAtStartTheSavedValuesArePlayedAndWrittenOnceThereIsRoom) {
  CheckFullDiskKeepsTheStoreAndRetries(folder(), true, logLines, options());
}

TEST_F(FullDiskStoreTest, OnARealFullTmpfsTheFileKeepsTheLastSavedValues) {
  CheckFullDiskLeavesTheLastSavedValues(folder(), options());
}

Folder InjectedFullFolder(const std::filesystem::path& directory) {
  return {directory, directory, [] { FaultyFiles::full = true; }, [] { FaultyFiles::full = false; }};
}

TEST_F(UnwritableStoreTest, WithWritesFailingForSpaceAFailedWriteIsRetriedAtTheNext) {
  FaultyFiles faults;
  CheckFullDiskKeepsTheStoreAndRetries(InjectedFullFolder(directory.path()), false, logLines, options());
}

TEST_F(UnwritableStoreTest, WithWritesFailingForSpaceFromTheStartTheSavedValuesArePlayed) {
  FaultyFiles faults;
  CheckFullDiskKeepsTheStoreAndRetries(InjectedFullFolder(directory.path()), true, logLines, options());
}

TEST_F(UnwritableStoreTest, WithWritesFailingForSpaceTheFileKeepsTheLastSavedValues) {
  FaultyFiles faults;
  CheckFullDiskLeavesTheLastSavedValues(InjectedFullFolder(directory.path()), options());
}

}  // namespace
}  // namespace orchard
