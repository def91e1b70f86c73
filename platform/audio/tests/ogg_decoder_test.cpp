/*
 * Decodes a stored stereo Ogg Vorbis file and checks its format, length and channel levels, then
 * feeds the decoder cut and foreign bytes and expects an AudioClipError. The remaining tests write
 * small files to the temporary folder and load them by path, to show that the content decides the
 * format and that errors begin with the path.
 */
#include "platform/audio/ogg_decoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/audio/audio_clip_file.hpp"
#include "wav_bytes.hpp"

namespace orchard {
namespace {

// left_tone.ogg: 0.2 s of a 440 Hz sine at half scale on the left channel, silence on the right, 22050 Hz.
std::filesystem::path dataFile(const char* name) {
  // Without the variable the path is relative, so the program must then be started from the source
  // root.
  const char* root = std::getenv("ORCHARD_SOURCE_DIR");
  return std::filesystem::path(root != nullptr ? root : ".") / "platform/audio/tests/data" / name;
}

// A file that cannot be opened gives an empty vector, so callers check the size.
std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Root mean square of one channel, with full scale as 1. Samples are interleaved: in stereo,
// channel 1 of frame 3 is at index 3 * 2 + 1 = 7. The clip must not be empty, as the sum is
// divided by its frame count.
double channelRms(const AudioClip& clip, int channel) {
  double sum = 0.0;
  for (int frame = 0; frame < clip.samples(); ++frame) {
    const double value = clip.pcm()[static_cast<std::size_t>(frame * clip.channels() + channel)] / 32768.0;
    sum += value * value;
  }
  return std::sqrt(sum / clip.samples());
}

TEST(OggDecoder, DecodesStereoVorbisKeepingChannelOrder) {
  const AudioClip clip = loadAudioClip(dataFile("left_tone.ogg"));
  EXPECT_EQ(clip.frequency(), 22050);
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.samples(), 4410);
  // About 0.354, with a margin for lossy coding. Swapped channels would fail this check and the
  // next.
  EXPECT_NEAR(channelRms(clip, 0), 0.5 / std::sqrt(2.0), 0.03);  // a half-scale sine
  EXPECT_LT(channelRms(clip, 1), 0.01);
}

TEST(OggDecoder, RejectsADamagedHeaderByName) {
  std::vector<std::uint8_t> bytes = readAll(dataFile("left_tone.ogg"));
  // Makes sure the resize below cuts the data; on a shorter vector it would pad with zeros.
  ASSERT_GT(bytes.size(), 200U);
  bytes.resize(60);  // inside the identification header
  EXPECT_THROW(decodeOgg(bytes, "cut.ogg"), AudioClipError);
}

TEST(OggDecoder, RejectsBytesThatAreNotVorbis) {
  const std::vector<std::uint8_t> bytes(300, 0x4F);
  try {
    decodeOgg(bytes, "noise.ogg");
    FAIL() << "decoded noise";
  } catch (const AudioClipError& error) {
    // Searching backwards from index 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(std::string(error.what()).rfind("noise.ogg: ", 0), 0U) << error.what();
  }
}

class AudioClipFile : public testing::Test {
 protected:
  // The process id keeps test programs running in parallel from sharing a file. Two writes of one
  // name within a process go to the same path.
  std::filesystem::path write(const char* name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "_" + name);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    written_.push_back(path);
    return path;
  }
  // Runs after a failed assertion too, so the files do not pile up.
  void TearDown() override {
    for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
  }

 private:
  std::vector<std::filesystem::path> written_;
};

TEST_F(AudioClipFile, TellsWavByItsContentNotItsName) {
  // WAV bytes under an .ogg name: choosing the decoder by extension would fail here.
  const AudioClip clip = loadAudioClip(write("really_a_wav.ogg", test::wav16({1, 2, 3})));
  EXPECT_EQ(clip.samples(), 3);
}

TEST_F(AudioClipFile, NamesThePathOfAnUnknownFormat) {
  const std::filesystem::path path = write("text.wav", {'h', 'e', 'l', 'l', 'o'});
  try {
    loadAudioClip(path);
    FAIL();
  } catch (const AudioClipError& error) {
    EXPECT_EQ(std::string(error.what()), path.string() + ": neither a WAV nor an Ogg Vorbis file");
  }
}

TEST_F(AudioClipFile, NamesThePathOfAMissingFile) {
  try {
    loadAudioClip("/nonexistent/boom.wav");
    FAIL();
  } catch (const AudioClipError& error) {
    EXPECT_EQ(std::string(error.what()), "/nonexistent/boom.wav: cannot open the sound file");
  }
}

}  // namespace
}  // namespace orchard
