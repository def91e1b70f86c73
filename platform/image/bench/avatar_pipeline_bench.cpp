// Cost of the avatar path for a large gallery photo: decode, centred square crop, scale to 128x128, JPEG at 75.
// Run by hand: build/<dir>/bin/orchard_image_bench

#include <benchmark/benchmark.h>

#include "platform/image/crop.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/image/resample.hpp"
#include "platform/image/tests/test_pictures.hpp"

namespace orchard {
namespace {

// A 4000x3000 photo-sized JPEG, made once.
const std::vector<std::uint8_t>& LargePhoto() {
  static const std::vector<std::uint8_t> photo = EncodeJpeg(testing::Quadrants(4000, 3000), 90);
  return photo;
}

void BM_DecodeLargeJpeg(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodePicture(testing::AsBytes(LargePhoto()), "photo.jpg"));
}
BENCHMARK(BM_DecodeLargeJpeg)->Unit(benchmark::kMillisecond);

void BM_CropAndResizeTo128(benchmark::State& state) {
  const Image photo = DecodePicture(testing::AsBytes(LargePhoto()), "photo.jpg");
  for (auto _ : state) benchmark::DoNotOptimize(ResizeBilinear(CropCentredSquare(photo), 128, 128));
}
BENCHMARK(BM_CropAndResizeTo128)->Unit(benchmark::kMillisecond);

void BM_EncodeAvatarJpeg(benchmark::State& state) {
  const Image avatar = testing::Quadrants(128, 128);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(avatar, 75));
}
BENCHMARK(BM_EncodeAvatarJpeg)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orchard

BENCHMARK_MAIN();
