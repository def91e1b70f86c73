// The game's command line: --help lists every option orchard-rush takes, its own --autoplay and score
// server options included; the game's options are read by the app's rules, --score-server and --offline
// excluding each other; an input script's click on the real scene runs with the full path from the scene
// root, and one whose path names no shown element fails the run, naming the script's line.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_main.hpp"
#include "platform/app/options.hpp"
#include "testing/scratch_directory.hpp"

namespace orchard {
namespace {

TEST(GameCommandLine, HelpListsTheGamesOptionsBesideTheAppsOptions) {
  // orchard-rush --help, built from the same plugins main() uses.
  ::testing::internal::CaptureStdout();
  const int status = RunApp({"--help"}, MakeGamePlugins({}));
  const std::string text = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("--headless"), std::string::npos);
  for (const char* option : {"--autoplay", "--event-collector URL", "--offline",
                             "--score-server URL  the world leaderboard's base URL (http:// or https://), or "})
    EXPECT_NE(text.find(option), std::string::npos) << option << " in\n" << text;
  EXPECT_LT(text.find("--offline"), text.find("--help")) << "--help stays the last line";
}

TEST(GameCommandLine, TheScoreServerOptionsChooseTheServerInBothForms) {
  using Kind = ScoreServerChoice::Kind;
  const struct {
    std::vector<std::string_view> arguments;
    Kind kind;
    std::string url;
  } cases[] = {
      {{}, Kind::Default, ""},
      {{"--score-server", "embedded"}, Kind::Embedded, ""},
      {{"--score-server=http://127.0.0.1:9"}, Kind::Url, "http://127.0.0.1:9/"},
      {{"--offline", "--autoplay"}, Kind::Offline, ""},
  };
  for (const auto& c : cases) {
    auto game = std::make_shared<GameOptions>();
    ParseCommandLine(c.arguments, GameCommandLine(game));
    EXPECT_EQ(game->scoreServer.kind, c.kind) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(game->scoreServer.url, c.url) << ::testing::PrintToString(c.arguments);
  }
}

TEST(GameCommandLine, BadGameOptionsAreUsageErrorsNamingTheOptionAndTheProblem) {
  const struct {
    std::vector<std::string_view> arguments;
    const char* expected;  // part of the message
  } cases[] = {
      {{"--score-server", "ftp://scores.example/"}, "--score-server: 'ftp://"},
      {{"--score-server", "scores.example"}, "not an http:// or https://"},
      {{"--score-server", "http:///x"}, "names no host"},
      {{"--score-server", "http://a b/"}, "holds a blank"},
      {{"--score-server", "http://a/?x=1"}, "a query"},
      {{"--score-server"}, "--score-server: needs a value"},
      {{"--offline", "--score-server", "embedded"}, "--offline and --score-server exclude each other"},
      {{"--score-server=embedded", "--offline"}, "--offline and --score-server exclude each other"},
      {{"--offline", "--offline"}, "--offline: given twice"},
      {{"--autoplay=yes"}, "--autoplay: takes no value"},
      {{"--event-collector"}, "--event-collector: needs a value"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.arguments, GameCommandLine(std::make_shared<GameOptions>()));
      ADD_FAILURE() << ::testing::PrintToString(c.arguments) << " accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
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
