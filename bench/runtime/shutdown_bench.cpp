// Cost of shutting a runtime down: every object's OnDestroy, then the scene emptied. It must grow
// linearly with the number of objects, whether they are all roots or hang under parents.
//   taskset -c 3 build/release/bin/bench-runtime --benchmark_filter=Shutdown
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.hpp"

namespace orchard {
namespace {

// Counts its destruction, so that the callbacks cannot be skipped.
class Counted : public Component {
 public:
  static inline int destroyed = 0;
  void OnDestroy() override { ++destroyed; }
};

// N objects, each with a component: as roots, or in groups of 10 (a parent and 9 children).
std::unique_ptr<Runtime> Populated(int objects, bool grouped) {
  auto runtime = std::make_unique<Runtime>();
  runtime->registry().add<Counted>("Counted");
  GameObject* parent = nullptr;
  for (int i = 0; i < objects; ++i) {
    bool under = grouped && i % 10 != 0;
    GameObject* object = runtime->scene().CreateObject("Object", under ? &parent->transform() : nullptr);
    object->AddComponent<Counted>();
    if (!under) parent = object;
  }
  return runtime;
}

void Shutdown(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const bool grouped = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Runtime> runtime = Populated(objects, grouped);
    Counted::destroyed = 0;
    state.ResumeTiming();
    runtime->Shutdown();
    state.PauseTiming();
    if (Counted::destroyed != objects) state.SkipWithError("not every object was destroyed");
    runtime.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(objects);
  state.SetLabel(grouped ? "groups of 10" : "roots");
}

BENCHMARK(Shutdown)->ArgsProduct({{1000, 10000}, {0}})->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(Shutdown)->ArgsProduct({{1000, 10000}, {1}})->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orchard
