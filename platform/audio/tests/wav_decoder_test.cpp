/*
 * Feeds decodeWav with WAV files built in memory and checks both the samples it returns and the
 * exact text of its errors. Valid files come first, covering channel layout, 8-bit widening,
 * skipped chunks and an empty data chunk. The faulty ones sit in a table of BrokenWav rows, each
 * made by damaging a good file or by assembling chunks wrongly, and one parameterized test runs
 * them all. A last test cuts a valid file at each possible length. Because the messages are
 * compared whole, a change to the decoder's wording or to its order of checks has to be matched in
 * the table.
 */
#include "platform/audio/wav_decoder.hpp"

#include <gtest/gtest.h>

#include "wav_bytes.hpp"

namespace orchard {
namespace {

using test::Bytes;
using test::chunk;
using test::fmtChunk;
using test::pcm16;
using test::riffWave;
using test::wav16;
using test::WavFormat;

TEST(WavDecoder, ReadsSixteenBitStereoInterleaved) {
  // Six values over two channels make three frames. The extremes 32767 and -32768 show that the
  // sign survives being stored as unsigned bytes.
  const AudioClip clip = decodeWav(wav16({100, -100, 32767, -32768, 5, 6}, 2, 44100), "stereo.wav");
  EXPECT_EQ(clip.frequency(), 44100);
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.samples(), 3);
  EXPECT_EQ(clip.pcm(), (std::vector<std::int16_t>{100, -100, 32767, -32768, 5, 6}));
  EXPECT_EQ(clip.name(), "stereo.wav");
}

TEST(WavDecoder, WidensUnsignedEightBitAroundTheMiddle) {
  // Three bytes is an odd size, so chunk() adds a pad byte; the three expected samples also show
  // that the pad is not played. The values follow (byte - 128) * 256, so 255 gives 127 * 256 =
  // 32512, short of full scale.
  const Bytes file = riffWave({fmtChunk({.bitsPerSample = 8}), chunk("data", {0, 128, 255})});
  const AudioClip clip = decodeWav(file, "eight.wav");
  EXPECT_EQ(clip.pcm(), (std::vector<std::int16_t>{-32768, 0, 32512}));
}

TEST(WavDecoder, SkipsOtherChunksIncludingOddSizedOnesWithTheirPadByte) {
  // Each odd chunk before the data shifts what follows by its pad: "LIST" takes 8 + 3 + 1 bytes,
  // which puts "fmt " at 24, "cue " at 48 and "data" at 58. A decoder that forgot the pad would
  // look for the next tag one byte early.
  const Bytes file = riffWave({chunk("LIST", {1, 2, 3}), fmtChunk({}), chunk("cue ", {9}), chunk("data", pcm16({7, 8})),
                               chunk("smpl", {1, 2, 3, 4, 5})});
  EXPECT_EQ(decodeWav(file, "extra.wav").pcm(), (std::vector<std::int16_t>{7, 8}));
}

// Sound of no length is valid, unlike a file with no data chunk at all, which the table below
// expects to be rejected.
TEST(WavDecoder, AcceptsAnEmptyDataChunk) { EXPECT_EQ(decodeWav(wav16({}), "empty.wav").samples(), 0); }

struct BrokenWav {
  const char* fault;
  Bytes file;
  const char* message;  // the whole error text after "broken.wav: "
};

// GoogleTest finds this by argument type and prints the fault instead of the file's raw bytes when
// a case fails.
void PrintTo(const BrokenWav& broken, std::ostream* out) { *out << broken.fault; }

// Overwrites the little-endian size at bytes 4 to 7. The file is taken by value, here and in the
// next two helpers, so the shared kGood stays unchanged.
Bytes withRiffSize(Bytes file, std::uint32_t size) {
  file[4] = static_cast<std::uint8_t>(size & 0xFFU);
  file[5] = static_cast<std::uint8_t>((size >> 8) & 0xFFU);
  file[6] = static_cast<std::uint8_t>((size >> 16) & 0xFFU);
  file[7] = static_cast<std::uint8_t>(size >> 24);
  return file;
}

// Replaces bytes in place without growing the file, so the tag must fit between `at` and the end.
Bytes withTag(Bytes file, std::size_t at, std::string_view tag) {
  std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

// Leaves the RIFF size as it was, so the added bytes lie outside the chunk.
Bytes appended(Bytes file, std::size_t count) {
  file.resize(file.size() + count, 0);
  return file;
}

// A data chunk that claims more bytes than follow, inside a RIFF size that is right for the file.
Bytes overlongData() {
  // Built by hand because chunk() writes the body's true size. Here the header claims 100 bytes
  // and only 2 follow.
  Bytes data;
  test::putTag(data, "data");
  test::putU32(data, 100);
  test::putU16(data, 1);
  return riffWave({fmtChunk({}), data});
}

class WavDecoderRejects : public testing::TestWithParam<BrokenWav> {};

TEST_P(WavDecoderRejects, NamingFileFaultAndOffset) {
  try {
    decodeWav(GetParam().file, "broken.wav");
    FAIL() << "accepted a file with " << GetParam().fault;
  } catch (const AudioClipError& error) {
    EXPECT_EQ(std::string(error.what()), std::string("broken.wav: ") + GetParam().message);
  }
}

// 52 bytes: 12 of RIFF header, 24 of "fmt " chunk, 8 of data header and 8 of samples. The size
// messages below depend on this.
const Bytes kGood = wav16({1, 2, 3, 4});

// The expected offsets come from the layout: the first chunk starts at 12 and its body at 20, so
// after a 16-byte "fmt " body the next chunk starts at 36 and its body at 44. A field's offset is
// added to 20, as in 20 + 14 = 34 for the sample width. The zero sample rate row sets a byte rate
// because 0 there would mean a derived one.
INSTANTIATE_TEST_SUITE_P(
    Faults, WavDecoderRejects,
    testing::Values(
        BrokenWav{"no RIFF tag", withTag(kGood, 0, "RIFX"), "not a RIFF file (at byte 0)"},
        BrokenWav{"no WAVE tag", withTag(kGood, 8, "AVI "), "RIFF file is not WAVE (at byte 8)"},
        BrokenWav{"a RIFF size past the end", withRiffSize(kGood, 1000),
                  "RIFF size says 1008 bytes but the file has 52 (at byte 4)"},
        BrokenWav{"bytes after the RIFF chunk", appended(kGood, 2),
                  "RIFF size says 52 bytes but the file has 54 (at byte 4)"},
        BrokenWav{"a compressed format", riffWave({fmtChunk({.formatTag = 0x11}), chunk("data", {})}),
                  "format tag 17 is not integer PCM (1) (at byte 20)"},
        BrokenWav{"three channels", riffWave({fmtChunk({.channels = 3}), chunk("data", {})}),
                  "3 channels (only mono and stereo are played) (at byte 22)"},
        BrokenWav{"24-bit samples", riffWave({fmtChunk({.bitsPerSample = 24}), chunk("data", {})}),
                  "24 bits per sample (only 8 and 16 are read) (at byte 34)"},
        BrokenWav{"a zero sample rate", riffWave({fmtChunk({.frequency = 0, .byteRate = 2}), chunk("data", {})}),
                  "sample rate 0 is outside 1..768000 (at byte 24)"},
        BrokenWav{"a wrong block align", riffWave({fmtChunk({.blockAlign = 4}), chunk("data", {})}),
                  "block align 4 should be 2 (at byte 32)"},
        BrokenWav{"a wrong byte rate", riffWave({fmtChunk({.byteRate = 1234}), chunk("data", {})}),
                  "byte rate 1234 should be 44100 (at byte 28)"},
        BrokenWav{"a short fmt chunk", riffWave({chunk("fmt ", {1, 0, 1, 0}), chunk("data", {})}),
                  "\"fmt \" chunk has 4 bytes, 16 are needed (at byte 20)"},
        BrokenWav{"half a frame of data", riffWave({fmtChunk({.channels = 2}), chunk("data", pcm16({1, 2, 3}))}),
                  "\"data\" chunk of 6 bytes is not a whole number of 4-byte frames (at byte 44)"},
        BrokenWav{"data before fmt", riffWave({chunk("data", {}), fmtChunk({})}),
                  "\"data\" chunk before the \"fmt \" chunk (at byte 12)"},
        BrokenWav{"two fmt chunks", riffWave({fmtChunk({}), fmtChunk({}), chunk("data", {})}),
                  "second \"fmt \" chunk (at byte 36)"},
        BrokenWav{"two data chunks", riffWave({fmtChunk({}), chunk("data", {}), chunk("data", {})}),
                  "second \"data\" chunk (at byte 44)"},
        BrokenWav{"no data chunk", riffWave({fmtChunk({})}), "no \"data\" chunk (at byte 36)"},
        BrokenWav{"no fmt chunk", riffWave({chunk("LIST", {})}), "no \"fmt \" chunk (at byte 20)"},
        BrokenWav{"a chunk longer than the file", overlongData(),
                  "chunk \"data\" of 100 bytes runs past the end (at byte 36)"}),
    [](const testing::TestParamInfo<BrokenWav>& info) {
      // Test names may hold only letters, digits and underscores, so "24-bit samples" becomes
      // "24_bit_samples". Faults must still differ after this, since names have to be unique.
      std::string name;
      for (char c : std::string(info.param.fault)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(WavDecoder, RejectsEveryTruncationWithAnErrorNeverACrash) {
  const Bytes whole = riffWave({chunk("LIST", {1, 2, 3}), fmtChunk({.channels = 2}), chunk("data", pcm16({1, 2, 3, 4}))});
  // The whole file is 64 bytes. Cuts below 8 bytes fail while reading the tag or the size; longer
  // ones fail because the RIFF size still says 64.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(decodeWav(cut, "cut.wav"), AudioClipError) << "accepted the first " << length << " bytes";
  }
}

}  // namespace
}  // namespace orchard
