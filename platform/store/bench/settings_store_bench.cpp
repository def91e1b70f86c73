// Cost of the settings store's reads (done every frame in places) and of a durable write.
// Run by hand: build/<dir>/bin/orchard_store_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/device/tests/test_files.hpp"
#include "platform/store/settings_store.hpp"

namespace orchard {
namespace {

// A store holding about as many keys as the game writes (knife ownership keys included).
class GameLikeStore : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    store = std::make_unique<SettingsStore>(directory.path());
    store->SetInt("first", 1);
    store->SetInt("LevCount", 42);
    store->SetInt("Coins", 1234);
    store->SetInt("KnifeSel", 3);
    for (int knife = 0; knife < 12; ++knife) store->SetInt("KnifeSel" + std::to_string(knife), 1);
    store->SetInt("IndexAvatar", 5);
    store->SetInt("UseMyImage", 0);
    store->SetString("yourName", "Orchard Player");
    store->SetString("VersionNum", "Vivo");
  }
  void TearDown(const benchmark::State&) override { store.reset(); }

  testing::TemporaryDirectory directory;
  std::unique_ptr<SettingsStore> store;
};

BENCHMARK_F(GameLikeStore, GetIntPresent)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("LevCount", 0));
}

BENCHMARK_F(GameLikeStore, GetIntAbsent)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("KnifeSel99", 0));
}

BENCHMARK_F(GameLikeStore, GetString)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("yourName", "NoName"));
}

// Each iteration commits and flushes to disk: the figure depends on the disk far more than on this code.
BENCHMARK_DEFINE_F(GameLikeStore, SetIntDurable)(benchmark::State& state) {
  std::int32_t coins = 0;
  for (auto _ : state) store->SetInt("Coins", ++coins);
}
BENCHMARK_REGISTER_F(GameLikeStore, SetIntDurable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
