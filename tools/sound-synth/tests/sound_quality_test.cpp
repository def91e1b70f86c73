// Checks every sound the game ships by measurement, since nobody listens in a test: level, clipping,
// DC, clean starts and ends, seamless loops; and that the committed files are what the recipes make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <vector>

#include "platform/audio/audio_clip_file.hpp"
#include "platform/audio/wav_decoder.hpp"
#include "tools/sound-synth/sounds/catalogue.hpp"
#include "tools/sound-synth/synth/wav_writer.hpp"

namespace orchard::synth {

// Names the sound in test output instead of dumping the recipe's bytes.
void PrintTo(const SoundRecipe& recipe, std::ostream* out) { *out << recipe.file; }

namespace {

std::filesystem::path soundsDirectory() {
  const char* root = std::getenv("ORCHARD_SOURCE_DIR");
  return std::filesystem::path(root != nullptr ? root : ".") / "assets/sounds";
}

double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

// Measurements of 16-bit samples, in full-scale units.
struct Measures {
  double peakDb;
  int clipped;     // samples at the 16-bit limits
  double dc;       // mean
  double firstDb;      // level of the first sample
  double edgeEndDb;    // peak of the last 2 ms
  double seamStep;     // |first - last|
  double nearSeamStep; // largest step among the 32 on either side of the seam
};

Measures measure(const AudioClip& clip) {
  const std::vector<std::int16_t>& pcm = clip.pcm();
  Measures m{};
  double peak = 0.0;
  for (std::int16_t s : pcm) {
    peak = std::max(peak, std::abs(s) / 32768.0);
    if (s >= 32767 || s <= -32767) ++m.clipped;
  }
  m.peakDb = toDb(peak);
  m.dc = std::accumulate(pcm.begin(), pcm.end(), 0.0) / 32768.0 / static_cast<double>(pcm.size());
  const std::size_t edge = static_cast<std::size_t>(clip.frequency() / 500);
  auto edgePeak = [&](std::size_t from) {
    double level = 0.0;
    for (std::size_t i = from; i < from + edge; ++i) level = std::max(level, std::abs(pcm[i]) / 32768.0);
    return toDb(level);
  };
  m.firstDb = toDb(std::abs(pcm.front()) / 32768.0);
  m.edgeEndDb = edgePeak(pcm.size() - edge);
  m.seamStep = std::abs(pcm.front() - pcm.back()) / 32768.0;
  for (std::size_t i = 1; i <= 32; ++i) {
    m.nearSeamStep = std::max(m.nearSeamStep, std::abs(pcm[i] - pcm[i - 1]) / 32768.0);
    m.nearSeamStep = std::max(m.nearSeamStep, std::abs(pcm[pcm.size() - i] - pcm[pcm.size() - i - 1]) / 32768.0);
  }
  return m;
}

class ShippedSound : public testing::TestWithParam<SoundRecipe> {};

TEST_P(ShippedSound, IsLoudEnoughWithoutClippingOrDc) {
  const SoundRecipe& recipe = GetParam();
  const std::vector<std::uint8_t> bytes = encodeWav16(recipe.make());
  const Measures m = measure(decodeWav(bytes, recipe.file));
  EXPECT_LE(m.peakDb, -0.9) << "too hot";
  EXPECT_GE(m.peakDb, -12.0) << "too quiet beside the other sounds";
  EXPECT_EQ(m.clipped, 0);
  EXPECT_LT(std::abs(m.dc), 0.002) << "DC offset";
}

TEST_P(ShippedSound, StartsAndEndsCleanlyOrLoopsWithoutASeam) {
  const SoundRecipe& recipe = GetParam();
  const std::vector<std::uint8_t> bytes = encodeWav16(recipe.make());
  const Measures m = measure(decodeWav(bytes, recipe.file));
  if (recipe.loop) {
    // A seam is a jump from the last sample back to the first that stands out from the steps around it.
    EXPECT_LE(m.seamStep, 1.5 * m.nearSeamStep + 4.0 / 32768.0) << "audible seam";
  } else {
    EXPECT_LT(m.firstDb, -40.0) << "starts with a click";
    EXPECT_LT(m.edgeEndDb, -40.0) << "ends with a click or a cut-off tail";
  }
}

TEST_P(ShippedSound, CommittedFileIsWhatTheRecipeMakes) {
  const SoundRecipe& recipe = GetParam();
  const AudioClip made = decodeWav(encodeWav16(recipe.make()), recipe.file);
  const AudioClip committed = loadAudioClip(soundsDirectory() / recipe.file);
  ASSERT_EQ(committed.frequency(), made.frequency());
  ASSERT_EQ(committed.channels(), 1);
  ASSERT_EQ(committed.samples(), made.samples()) << "run sound-synth and commit assets/sounds";
  // One step of difference is allowed for another maths library's last-bit rounding.
  int largest = 0;
  for (std::size_t i = 0; i < made.pcm().size(); ++i) {
    largest = std::max(largest, std::abs(made.pcm()[i] - committed.pcm()[i]));
  }
  EXPECT_LE(largest, 1) << "run sound-synth and commit assets/sounds";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedSound, testing::ValuesIn(soundCatalogue()),
                         [](const testing::TestParamInfo<SoundRecipe>& info) {
                           std::string name;
                           for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(SoundSet, FitsTheSizeBudgetAndLoopsHaveTheirLengths) {
  std::uintmax_t total = 0;
  for (const SoundRecipe& recipe : soundCatalogue()) total += std::filesystem::file_size(soundsDirectory() / recipe.file);
  EXPECT_LT(total, 3U * 1024U * 1024U);
  const AudioClip hum = loadAudioClip(soundsDirectory() / "knife_idle_hum.wav");
  EXPECT_EQ(hum.samples(), 2 * hum.frequency());
}

TEST(SoundSet, ReadmeListsEverySound) {
  std::ifstream in(soundsDirectory() / "README.md");
  const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const SoundRecipe& recipe : soundCatalogue()) {
    EXPECT_NE(readme.find("| `" + recipe.file + "` |"), std::string::npos) << recipe.file;
  }
}

}  // namespace
}  // namespace orchard::synth
