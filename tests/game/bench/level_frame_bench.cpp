// Frame cost of the level scene in play, headless (no rendering, silent audio): the autoplay plays the
// real scene for the given game time while each frame is timed on the wall clock.
//
//   level-frame-bench [--seconds S] [--seed N] [--data-dir DIR] [--keep-playing 1]
//
// --keep-playing 1 holds the play open for the whole time (the level bar's target, the lives and the
// timer are put back every frame), so every frame measured is a frame of play, not of an open panel.
// Prints the frame count, mean, median, 99th percentile and worst frame in microseconds, the taps the
// autoplay made, the level panels it saw open, and "LevCount" at the end.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/game_plugins.hpp"
#include "game/progress/game_manager.hpp"
#include "game/state/saved_progress.hpp"
#include "platform/app/app_loop.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/settings_store.hpp"
#include "tests/game/keep_playing.hpp"

namespace {

struct BenchOptions {
  double seconds = 60;
  uint64_t seed = 1;
  std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "orchard-level-frame-bench";
  bool keepPlaying = false;
};

BenchOptions Parse(int argc, char** argv) {
  BenchOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--seconds")
      options.seconds = std::stod(value);
    else if (name == "--seed")
      options.seed = std::stoull(value);
    else if (name == "--data-dir")
      options.dataDir = value;
    else if (name == "--keep-playing")
      options.keepPlaying = value == "1";
    else
      throw std::invalid_argument("unknown option " + name);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) try {
  using namespace orchard;
  const BenchOptions bench = Parse(argc, argv);
  std::filesystem::remove_all(bench.dataDir);
  AppOptions options;
  options.headless = true;
  options.seed = bench.seed;
  options.frames = 1;
  options.dataDir = bench.dataDir;
  options.deviceId = "frame-bench";
  options.scene = "scenes/level.json";
  AppSession session(options, MakeGamePlugins({.autoplay = true}));
  session.runtime().log().SetEchoToStderr(false);
  session.runtime().LoadSceneNow("scenes/level.json");
  FixedFrameClock clock(1.0 / 60);
  AppLoop loop(session.runtime(), session.input(), clock, session.hooks());

  const int frames = static_cast<int>(bench.seconds * 60);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(frames));
  int levelPanels = 0;
  bool panelWasOpen = false;
  const auto wallStart = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    if (bench.keepPlaying) orchard::KeepPlaying(session.runtime());
    const auto begin = std::chrono::steady_clock::now();
    loop.RunFrame();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    const GameManager* gm = session.runtime().scene().FindObjectOfType<GameManager>();
    const bool open = gm && gm->LevComp && gm->LevComp->activeInHierarchy();
    levelPanels += open && !panelWasOpen;
    panelWasOpen = open;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double m : micros) total += m;
  const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
  std::printf("frames %d (%.0f s of play), wall %.3f s\n", frames, bench.seconds, wall);
  std::printf("frame us: mean %.1f  median %.1f  p99 %.1f  max %.1f\n", total / frames, at(0.5), at(0.99), sorted.back());
  std::printf("level-complete panels opened %d, LevCount %d\n", levelPanels,
              session.store().GetInt(keys::kLevCount, 0));
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "level-frame-bench: %s\n", error.what());
  return 1;
}
