// Cost of the animation step per frame: N animators, each looping a clip of six curves (transform axes,
// a colour channel and a float through reflection, an active flag) and one event per loop.
//
// Run: build/<dir>/bin/orchard_anim_bench (from the repository root, or with ORCHARD_SOURCE_DIR set).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/anim/animator.hpp"
#include "platform/anim/animator_system.hpp"
#include "platform/anim/register_anim.hpp"
#include "platform/core/engine.hpp"

namespace orchard {
namespace {

class Tinted : public Component {
 public:
  static void Methods(MethodTable<Tinted>& m) { m.add("Beat", &Tinted::Beat); }
  Color tint;
  float fill = 0;
  int32_t beats = 0;
  void VisitFields(FieldVisitor& v) override {
    v.field("tint", tint);
    v.field("fill", fill);
  }
  void Beat() { ++beats; }
};

void AnimatorStep(benchmark::State& state) {
  const char* source = std::getenv("ORCHARD_SOURCE_DIR");
  Runtime runtime(RuntimeOptions{.seed = 1, .assetRoot = std::string(source ? source : ".") + "/platform/anim/bench/data"});
  registerAnim(runtime);
  runtime.registry().add<Tinted>("Tinted");
  auto controller = runtime.assets().Load<AnimatorController>("bob.controller.json");
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* root = runtime.scene().CreateObject("Fruit" + std::to_string(i));
    root->SetActive(false);
    root->AddComponent<Tinted>();
    GameObject* body = runtime.scene().CreateObject("Body", &root->transform());
    body->AddComponent<Tinted>();
    runtime.scene().CreateObject("Spark", &body->transform());
    root->AddComponent<Animator>()->controller = controller;
    root->SetActive(true);
  }
  AnimatorSystem animators(runtime);
  for (auto _ : state) {
    runtime.BeginFrame(1.0 / 60.0);
    animators.Step();
    runtime.EndFrame();
  }
  state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(AnimatorStep)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
