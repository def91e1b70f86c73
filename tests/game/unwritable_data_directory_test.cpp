// The game started on a data directory it cannot write (a read-only bind mount, a full tmpfs, a folder that cannot
// be made) starts, plays from the progress the folder holds, says so in one log line and shows "进度无法保存";
// the embedded board is not started. The mounts need the right to mount; the folder that cannot be made always runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "game/app/game_plugins.hpp"
#include "game/app/unsaved_progress_notice.hpp"
#include "platform/device/tests/test_mounts.hpp"
#include "platform/store/settings_store.hpp"
#include "platform/ui/text.hpp"
#include "tests/game/level_fixture.hpp"

namespace orchard {
namespace {

using ::testing::HasSubstr;

class UnwritableDataDirectoryScenario : public LevelScene {
 protected:
  // Level 50 with 999 coins, as an earlier run left them in `folder`.
  static void SaveLevel50(const std::filesystem::path& folder) {
    SettingsStore earlier(folder, SettingsStoreOptions{[](const std::string&) {}});
    earlier.SetInt("first", 1);
    earlier.SetInt("LevCount", 50);
    earlier.SetInt("Coins", 999);
  }
  // Starts on `folder` with a collector, so that every store of the game opens there, plays a few throws, and
  // checks what the player sees and what the log says.
  void PlayOn(const std::filesystem::path& folder, bool holdsLevel50) {
    dataDirElsewhere_ = folder;
    GameOptions game;
    game.eventCollector = "http://127.0.0.1:9/events";
    // The stores open while the session is made, before the trace reaches this test: their lines are read from
    // the echo on stderr.
    ::testing::internal::CaptureStderr();
    Start(7, game);
    std::string startLines = ::testing::internal::GetCapturedStderr();
    Frames(30);
    for (int i = 0; i < 3; ++i) {
      Tap();
      Frames(30);
    }
    EXPECT_EQ(store().GetInt("LevCount", 0), holdsLevel50 ? 50 : 1);
    EXPECT_EQ(store().GetInt("Coins", 0), holdsLevel50 ? 999 : 0);
    EXPECT_FALSE(store().SavesProgress());
    EXPECT_GT(Throws(), 0);
    EXPECT_EQ(Ui(kUnsavedProgressNotice.name).GetComponent<Text>()->text, kUnsavedProgressText);
    std::vector<std::string> lines = LoggedLines();
    for (std::size_t end; (end = startLines.find('\n')) != std::string::npos; startLines.erase(0, end + 1))
      lines.push_back(startLines.substr(0, end));
    std::vector<std::string> failures;
    for (const std::string& line : lines)
      if (line.find("cannot") != std::string::npos || line.find("could not") != std::string::npos ||
          line.find("moved") != std::string::npos)
        failures.push_back(line);
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_THAT(failures[0], HasSubstr("data directory \"" + folder.string() + "\" cannot be written ("));
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
  }
};

TEST_F(UnwritableDataDirectoryScenario, OnAReadOnlyBindMountTheGamePlaysTheSavedLevel) {
  SaveLevel50(DataDir());
  const std::string before = testing::ReadFile(DataDir() / SettingsStore::kFileName);
  testing::ReadOnlyView view(DataDir());
  if (!view.available()) GTEST_SKIP() << view.why();
  PlayOn(view.path(), true);
  Frames(200);  // the notice goes after a few seconds
  EXPECT_THROW(Ui(kUnsavedProgressNotice.name), std::runtime_error);
  EXPECT_EQ(testing::ReadFile(DataDir() / SettingsStore::kFileName), before);
}

TEST_F(UnwritableDataDirectoryScenario, OnAFullTmpfsTheGamePlaysTheSavedLevel) {
  testing::SmallTmpfs tmpfs(512 * 1024);
  if (!tmpfs.available()) GTEST_SKIP() << tmpfs.why();
  SaveLevel50(tmpfs.path());
  tmpfs.Fill();
  PlayOn(tmpfs.path(), true);
}

TEST_F(UnwritableDataDirectoryScenario, InAFolderThatCannotBeMadeTheGamePlaysFromTheStart) {
  testing::WriteFile(DataDir() / "plain-file", "x");
  PlayOn(DataDir() / "plain-file" / "orchard-rush", false);
}

}  // namespace
}  // namespace orchard
