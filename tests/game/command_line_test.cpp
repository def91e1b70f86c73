// The game's command line: --help lists every option orchard-rush takes, its own --autoplay included.

#include <gtest/gtest.h>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_main.hpp"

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

}  // namespace
}  // namespace orchard
