// The game's command line: --help lists every option orchard-rush takes, its own --autoplay included; an
// input script's click on the real scene runs with the full path from the scene root, and one whose
// path names no shown element fails the run, naming the script's line.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_main.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

TEST(GameCommandLine, HelpListsAutoplayBesideTheAppsOptions) {
  // orchard-rush --help, built from the same plugins main() uses.
  ::testing::internal::CaptureStdout();
  const int status = RunApp({"--help"}, MakeGamePlugins({}));
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("--headless"), std::string::npos);
  EXPECT_NE(text.find("--autoplay"), std::string::npos) << text;
}

TEST(GameCommandLine, AScriptsClickOnAPathThatNamesNoShownElementFailsTheRunNamingTheLine) {
  // The same script with the knife-shop button's full path (it runs, exit 0) and with the path below
  // the canvas alone (exit 1, the message names line 2 and the path).
  const struct {
    const char* path;
    int status;
  } cases[] = {{"CamShake/Main Camera/Canvas/KnifeShopButton", 0}, {"Canvas/KnifeShopButton", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const testing::ScratchDirectory dir("orchard-script-click");
    const std::filesystem::path script = dir / "play.txt";
    std::ofstream(script) << "0.5 dump\n1 click " << c.path << "\n2 dump\n";
    ::testing::internal::CaptureStderr();
    const int status = RunApp({"--headless", "--script", script.string(), "--data-dir", (dir / "data").string()},
                              MakeGamePlugins({}));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << errors;
    if (c.status != 0) {
      EXPECT_NE(errors.find("play.txt:2: click failed: click Canvas/KnifeShopButton: no shown object at that path"),
                std::string::npos)
          << errors;
    }
  }
}

}  // namespace
}  // namespace orchard
