// orchard-rush --headless plays tools/demo/round-ends.txt exactly as its README says, and the trace shows
// every flow of the script done: the level complete and the next level, a revive by video that comes
// with the host's report and not with the request, a revive paid with coins, a knife bought at its shop
// price and owned, the Christmas background, every click on a shown button, and every screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/image/image_codec.hpp"

namespace orchard {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kCanvas = "CamShake/Main Camera/Canvas/";
constexpr double kFrameSeconds = 1.0 / 60;

fs::path SourceDir() {
  const char* dir = std::getenv("ORCHARD_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

fs::path Script() { return SourceDir() / "tools/demo/round-ends.txt"; }

struct ScriptLine {
  double time = 0;
  std::string command;
  std::string argument;  // the rest of the line, trimmed
};

std::vector<ScriptLine> ReadScript() {
  std::ifstream in(Script());
  std::vector<ScriptLine> lines;
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text.substr(0, text.find('#')));
    ScriptLine line;
    if (!(words >> line.time >> line.command)) continue;
    std::getline(words >> std::ws, line.argument);
    line.argument.erase(line.argument.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// The object below `root` at the slash-separated `path` of names in the scene file, or null.
json SceneObject(const json& root, const std::string& path) {
  json object = root;
  std::istringstream names(path);
  for (std::string name; std::getline(names, name, '/');) {
    json child;
    for (const json& candidate : object.value("children", object.value("objects", json::array())))
      if (candidate["name"] == name) child = candidate;
    if (child.is_null()) return nullptr;
    object = std::move(child);
  }
  return object;
}

// The fields of the component of `type` on `object`.
json FieldsOf(const json& object, const std::string& type) {
  for (const json& component : object["components"])
    if (component["type"] == type) return component.value("fields", json::object());
  return nullptr;
}

json LevelScene() {
  std::ifstream in(SourceDir() / "assets/scenes/level.json");
  return json::parse(in);
}

class RoundEndsDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = fs::temp_directory_path() / ("orchard_round_ends_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The command of tools/demo/README.md, in a fresh folder.
    const std::string command = "cd '" + folder.string() + "' && '" ORCHARD_RUSH
                                "' --headless --seed 7 --date 2026-12-24 --data-dir data --script '" +
                                Script().string() + "' --trace round-ends.jsonl > run.log 2>&1";
    exitCode = std::system(command.c_str());
    std::ifstream in(folder / "round-ends.jsonl");
    for (std::string line; std::getline(in, line);) trace.push_back(json::parse(line));
    script = ReadScript();
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  static std::string RunLog() {
    std::ifstream in(folder / "run.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The time of the script's first `command` line after `after` seconds whose argument ends with `ending`.
  static double TimeOf(const std::string& command, const std::string& ending, double after = -1) {
    for (const ScriptLine& line : script)
      if (line.time > after && line.command == command && line.argument.size() >= ending.size() &&
          line.argument.compare(line.argument.size() - ending.size(), ending.size(), ending) == 0)
        return line.time;
    ADD_FAILURE() << "the script has no " << command << " ... " << ending;
    return 0;
  }

  // The trace lines of the frame in which a script command due at `time` ran.
  static std::vector<json> FrameOf(double time) {
    return LinesWhere([&](double t) { return t >= time - 1e-6 && t < time + kFrameSeconds - 1e-6; });
  }
  static std::vector<json> LinesWhere(const std::function<bool(double)>& atTime) {
    std::vector<json> found;
    for (const json& line : trace)
      if (atTime(line["t"].get<double>())) found.push_back(line);
    return found;
  }

  static bool Shown(const std::vector<json>& lines, const std::string& panel, bool active) {
    for (const json& line : lines)
      if (line["kind"] == "active" && line["path"] == kCanvas + panel && line["active"] == active) return true;
    return false;
  }
  static bool Has(const std::vector<json>& lines, const std::string& kind, const std::string& field,
                  const std::string& value) {
    for (const json& line : lines)
      if (line["kind"] == kind && line.value(field, "") == value) return true;
    return false;
  }
  // The last value stored under `key` in `lines`.
  static std::optional<int> Stored(const std::vector<json>& lines, const std::string& key) {
    std::optional<int> value;
    for (const json& line : lines)
      if (line["kind"] == "store" && line["key"] == key) value = line["value"].get<int>();
    return value;
  }
  static int CoinsBefore(double time) {
    return Stored(LinesWhere([&](double t) { return t < time - 1e-6; }), "Coins").value_or(0);
  }
  static json LastDump() {
    for (auto line = trace.rbegin(); line != trace.rend(); ++line)
      if ((*line)["kind"] == "dump") return (*line)["state"];
    return nullptr;
  }

  static inline fs::path folder;
  static inline int exitCode = -1;
  static inline std::vector<json> trace;
  static inline std::vector<ScriptLine> script;
};

TEST_F(RoundEndsDemo, RunsToItsQuitWithEveryClickOnAShownButton) {
  // A click that finds nothing (or a screenshot that fails) is an error line naming the script line.
  ASSERT_EQ(exitCode, 0) << RunLog();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["kind"], "quit");
  EXPECT_EQ(trace.back()["reason"], "quit");
  for (const json& line : trace) {
    if (line["kind"] == "log") {
      EXPECT_NE(line.value("level", ""), "error") << line["text"];
    }
  }
  int clicks = 0;
  for (const ScriptLine& line : script) clicks += line.command == "click";
  EXPECT_GE(clicks, 10);
}

TEST_F(RoundEndsDemo, LevelOneIsCompletedAndTheNextLevelRaisesTheLevel) {
  // The taps of level 1 fill the bar: the panel opens with the level's end event, before any next level.
  const double next = TimeOf("click", "LevComp/NextLevel");
  const std::vector<json> before = LinesWhere([&](double t) { return t < next - 1e-6; });
  EXPECT_TRUE(Shown(before, "LevComp", true));
  EXPECT_TRUE(Has(before, "social", "event", "game_end_levels"));
  EXPECT_EQ(Stored(before, "LevCount"), 1);
  const std::vector<json> click = FrameOf(next);
  EXPECT_TRUE(Shown(click, "LevComp", false));
  EXPECT_EQ(Stored(click, "LevCount"), 2);
}

TEST_F(RoundEndsDemo, TheVideoReviveComesWithTheHostsReportNotWithTheRequest) {
  const double request = TimeOf("click", "GameOver/ReviveVideo");
  const double report = TimeOf("host", "AdSuccessCallBack 1", request);
  const std::vector<json> asked = FrameOf(request);
  EXPECT_TRUE(Has(asked, "host", "method", "GameVideo1"));
  // Until the report the panel stays open and nobody is revived.
  const std::vector<json> waiting =
      LinesWhere([&](double t) { return t >= request - 1e-6 && t < report - 1e-6; });
  EXPECT_FALSE(Shown(waiting, "GameOver", false));
  EXPECT_FALSE(Has(waiting, "social", "event", "omc_shown"));
  const std::vector<json> revived = FrameOf(report);
  EXPECT_TRUE(Shown(revived, "GameOver", false));
  EXPECT_TRUE(Has(revived, "social", "event", "omc_shown"));
  EXPECT_EQ(Stored(revived, "Coins"), std::nullopt);
}

TEST_F(RoundEndsDemo, TheCoinRevivePaysTwentyAfterTheVideoReviveOfTheSameLevel) {
  // Coins come from the coin video watched to the end (+200) on top of the level's poured coins.
  const double watch = TimeOf("click", "VideoCoins/Watch");
  const double report = TimeOf("host", "AdSuccessCallBack 1", watch);
  EXPECT_EQ(Stored(FrameOf(report), "Coins"), CoinsBefore(report) + 200);

  // The price is 10 × revives so far in the level + 10, and the video revive counted.
  const double pay = TimeOf("click", "GameOver/ReviveCoin");
  const int coins = CoinsBefore(pay);
  ASSERT_GE(coins, 20);
  const std::vector<json> revived = FrameOf(pay);
  EXPECT_TRUE(Shown(revived, "GameOver", false));
  EXPECT_TRUE(Has(revived, "social", "event", "omc_shown"));
  EXPECT_EQ(Stored(revived, "Coins"), coins - 20);
}

TEST_F(RoundEndsDemo, TheKnifeBoughtInTheShopCostsItsPriceAndIsOwnedAndSelected) {
  const std::string entry = "KnifeShop/Content/Scroll/Grid/1";  // the shop entry of knife 1
  const double buy = TimeOf("click", entry);
  const json cell = SceneObject(LevelScene(), kCanvas + entry);
  ASSERT_TRUE(cell.is_object());
  const int price = FieldsOf(cell, "ButtonManager").value("cost", 0);
  ASSERT_GT(price, 0);
  const int coins = CoinsBefore(buy);
  ASSERT_GE(coins, price);
  const std::vector<json> bought = FrameOf(buy);
  EXPECT_EQ(Stored(bought, "Coins"), coins - price);
  EXPECT_EQ(Stored(bought, "KnifeSel1"), 1);
  EXPECT_EQ(Stored(bought, "KnifeSel"), 1);
  const json end = LastDump();
  ASSERT_TRUE(end.is_object());
  EXPECT_EQ(end["store"]["KnifeSel1"], 1);
  EXPECT_EQ(end["store"]["KnifeSel"], 1);
  EXPECT_EQ(end["store"]["Coins"], coins - price);
}

TEST_F(RoundEndsDemo, OnTheTwentyFourthOfDecemberTheBackgroundIsAChristmasOne) {
  const json level = SceneObject(LevelScene(), "Level");
  ASSERT_TRUE(level.is_object());
  const json christmas = FieldsOf(level, "GameManager")["listBackgroundChristmas"];
  ASSERT_FALSE(christmas.empty());
  const json end = LastDump();
  ASSERT_TRUE(end.is_object());
  const json background = end["play"]["level"]["background"];
  EXPECT_NE(std::find(christmas.begin(), christmas.end(), background), christmas.end()) << background;
}

TEST_F(RoundEndsDemo, EveryScreenshotOfTheScriptIsWrittenFullSize) {
  int shots = 0;
  for (const ScriptLine& line : script) {
    if (line.command != "screenshot") continue;
    SCOPED_TRACE(line.argument);
    ++shots;
    ASSERT_TRUE(fs::exists(folder / line.argument)) << RunLog();
    const Image shot = LoadPictureFile(folder / line.argument);
    EXPECT_EQ(shot.width(), 540);
    EXPECT_EQ(shot.height(), 960);
  }
  EXPECT_GE(shots, 6);
}

}  // namespace
}  // namespace orchard
