// bench-level-draw: the level scene of orchard-rush, loaded with the game's own plugins and played by the
// autoplay for a few seconds of game time (so the ring, fruits, the knife and the HUD are on screen), then
// drawn headless at 540 × 960 on the offscreen GL renderer and on the software one; plus start-up to the
// first drawn frame of the level scene (session, scene load, renderer, textures rasterised, first draw).
//
//   <build>/bin/bench-level-draw [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/app/game_plugins.hpp"
#include "platform/app/app_loop.hpp"
#include "platform/app/app_session.hpp"
#include "platform/app/frame_clock.hpp"
#include "platform/core/runtime.hpp"
#include "platform/render/frame_builder.hpp"
#include "platform/render/frame_renderer.hpp"

namespace orchard {
namespace {

class LevelInPlay {
 public:
  // Loads the level scene; `playSeconds` of autoplay follow.
  LevelInPlay(bool gl, double playSeconds) : session_(Options(), MakeGamePlugins({.autoplay = true})) {
    session_.runtime().log().SetEchoToStderr(false);
    session_.runtime().LoadSceneNow("scenes/level.json");
    FixedFrameClock clock(1.0 / 60);
    AppLoop loop(session_.runtime(), session_.input(), clock, session_.hooks());
    for (int frame = 0; frame < static_cast<int>(playSeconds * 60); ++frame) loop.RunFrame();
    renderer_ = FrameRenderer::Create({.window = false, .allowGl = gl}, session_.runtime().log());
  }

  // Builds the draw list and draws it to the end.
  size_t DrawFrame() {
    DrawList list = BuildFrame(session_.runtime());
    renderer_->Draw(list);
    renderer_->Finish();
    return list.items.size();
  }
  FrameRenderer& renderer() { return *renderer_; }
  Runtime& runtime() { return session_.runtime(); }

 private:
  static AppOptions Options() {
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.frames = 1;
    // A fresh data directory: every run starts from the first level.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "orchard-bench-level-draw";
    std::filesystem::remove_all(data);
    options.dataDir = data;
    options.deviceId = "bench-level-draw";
    options.scene = "scenes/level.json";
    return options;
  }

  AppSession session_;
  std::unique_ptr<FrameRenderer> renderer_;
};

// Argument: gl (1) or software (0). The scene is drawn once before timing: textures are made at first use.
void BM_LevelFrame(benchmark::State& state) {
  LevelInPlay level(state.range(0) != 0, 3);
  size_t items = level.DrawFrame();
  state.SetLabel(level.renderer().name() + ", " + std::to_string(items) + " draw items");
  for (auto _ : state) benchmark::DoNotOptimize(level.DrawFrame());
}
BENCHMARK(BM_LevelFrame)->ArgName("gl")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The CPU half of a frame: layout, sorting and the draw list of the level in play.
void BM_LevelBuildFrame(benchmark::State& state) {
  LevelInPlay level(false, 3);
  for (auto _ : state) benchmark::DoNotOptimize(BuildFrame(level.runtime()).items.size());
}
BENCHMARK(BM_LevelBuildFrame)->Unit(benchmark::kMillisecond);

void BM_LevelStartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    LevelInPlay level(state.range(0) != 0, 0);
    level.DrawFrame();
  }
}
BENCHMARK(BM_LevelStartUpToFirstFrame)->ArgName("gl")->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
