// Cost of one runtime frame (no physics, no rendering) with N objects carrying an every-frame component.
// Run by hand: build/<dir>/bin/orchard_core_bench

#include <benchmark/benchmark.h>

#include "platform/core/engine.hpp"

namespace {

using namespace orchard;

// Spins its object a little each frame, like the knife and the ring slots do.
class Spinner : public Component {
 public:
  void Update() override { transform().Rotate({0, 0, -20}); }
};

void BM_Frame(benchmark::State& state) {
  Runtime runtime;
  runtime.registry().add<Spinner>("Spinner");
  GameObject* ring = runtime.scene().CreateObject("Ring");
  for (int64_t i = 0; i < state.range(0); ++i)
    runtime.scene().CreateObject("Slot", &ring->transform())->AddComponent<Spinner>();
  runtime.RunFrame(1.0 / 60);  // starts
  for (auto _ : state) runtime.RunFrame(1.0 / 60);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(300)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A frame in which one clone of a 10-object subtree is made and an older one destroyed (the knife's
// throw), on top of N idle objects: cloning and the end-of-frame flush.
void BM_CloneAndDestroy(benchmark::State& state) {
  Runtime runtime;
  runtime.registry().add<Spinner>("Spinner");
  for (int64_t i = 0; i < state.range(0); ++i) runtime.scene().CreateObject("Idle")->AddComponent<Spinner>();
  GameObject* knife = runtime.scene().CreateObject("Knife");
  for (int i = 0; i < 10; ++i) runtime.scene().CreateObject("Part", &knife->transform())->AddComponent<Spinner>();
  knife->SetActive(false);
  for (auto _ : state) {
    runtime.BeginFrame(1.0 / 60);
    GameObject* clone = runtime.scene().Instantiate(knife);
    runtime.scene().Destroy(clone);
    runtime.EndFrame();
  }
}
BENCHMARK(BM_CloneAndDestroy)->Arg(300)->Arg(10000);

// One scene-wide lookup of a type with a single instance among N spinning objects (the game looks up
// the level screen, the knife and the mixer this way at every use).
class LevelScreen : public Component {};

void BM_FindObjectOfType(benchmark::State& state) {
  Runtime runtime;
  runtime.registry().add<Spinner>("Spinner");
  runtime.registry().add<LevelScreen>("LevelScreen");
  runtime.scene().CreateObject("Level")->AddComponent<LevelScreen>();
  for (int64_t i = 0; i < state.range(0); ++i) runtime.scene().CreateObject("Slot")->AddComponent<Spinner>();
  for (auto _ : state) benchmark::DoNotOptimize(runtime.scene().FindObjectOfType<LevelScreen>());
}
BENCHMARK(BM_FindObjectOfType)->Arg(300)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
