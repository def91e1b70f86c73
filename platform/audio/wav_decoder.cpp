/*
 * Turns the bytes of a WAV file into an AudioClip of signed 16-bit samples, in one pass over its
 * chunks. decodeWav checks the RIFF header, then walks from chunk to chunk, handing the format
 * body to readFormat and the data body to readSamples. The format has to come before the data,
 * because the samples can't be split into frames without it. All reading goes through one
 * RiffReader, which also words the errors, so the first fault found ends the decoding with an
 * exception and no partial clip is returned.
 */
#include "platform/audio/wav_decoder.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace orchard {
namespace {

// Also keeps later arithmetic in range: the rate fits an int, and at 4 bytes a frame the byte rate
// is at most 3072000.
constexpr int kMaxSampleRate = 768000;

struct PcmFormat {
  int channels = 0;
  int frequency = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
};

// Little-endian reads over the file, each bounds-checked, every fault naming the file and offset.
class RiffReader {
 public:
  // Keeps a view and a reference, not copies, so the reader must not outlive the bytes or the
  // name.
  RiffReader(std::span<const std::uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  [[noreturn]] void fail(std::size_t offset, const std::string& what) const {
    throw AudioClipError(name_ + ": " + what + " (at byte " + std::to_string(offset) + ")");
  }

  void require(std::size_t offset, std::size_t length, std::string_view what) const {
    // The first test must come first: with an offset past the end, the unsigned subtraction would
    // wrap to a huge number. Comparing the remainder also avoids adding offset and length, which
    // could overflow.
    if (offset > bytes_.size() || bytes_.size() - offset < length) {
      fail(offset, "file ends inside the " + std::string(what));
    }
  }

  std::string_view tag(std::size_t offset) const {
    require(offset, 4, "chunk tag");
    return {reinterpret_cast<const char*>(bytes_.data() + offset), 4};
  }

  std::uint32_t u32(std::size_t offset) const {
    require(offset, 4, "32-bit field");
    // Each byte is widened before shifting, since a plain byte becomes a signed int and a shift by
    // 24 could reach its sign bit.
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }

  std::uint16_t u16(std::size_t offset) const {
    require(offset, 2, "16-bit field");
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
  }

  // The offset must lie inside the file. readSamples keeps to this because decodeWav has already
  // checked that the data chunk fits.
  std::uint8_t u8(std::size_t offset) const { return bytes_[offset]; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  const std::string& name_;
};

PcmFormat readFormat(const RiffReader& riff, std::size_t offset, std::uint32_t size) {
  // A longer body is accepted and its extra bytes are ignored.
  if (size < 16) riff.fail(offset, "\"fmt \" chunk has " + std::to_string(size) + " bytes, 16 are needed");
  const std::uint16_t formatTag = riff.u16(offset);
  if (formatTag != 1) {
    riff.fail(offset, "format tag " + std::to_string(formatTag) + " is not integer PCM (1)");
  }
  PcmFormat format;
  format.channels = riff.u16(offset + 2);
  const std::uint32_t frequency = riff.u32(offset + 4);
  const std::uint32_t byteRate = riff.u32(offset + 8);
  format.blockAlign = riff.u16(offset + 12);
  format.bitsPerSample = riff.u16(offset + 14);
  if (format.channels != 1 && format.channels != 2) {
    riff.fail(offset + 2, std::to_string(format.channels) + " channels (only mono and stereo are played)");
  }
  if (frequency == 0 || frequency > kMaxSampleRate) {
    riff.fail(offset + 4, "sample rate " + std::to_string(frequency) + " is outside 1.." + std::to_string(kMaxSampleRate));
  }
  format.frequency = static_cast<int>(frequency);
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    riff.fail(offset + 14, std::to_string(format.bitsPerSample) + " bits per sample (only 8 and 16 are read)");
  }
  // Worked out only after channels and width are known to be valid, so it is 1, 2 or 4 and never
  // 0; readSamples divides by it. Stereo at 16 bits gives 2 * 16 / 8 = 4.
  const int expectedAlign = format.channels * format.bitsPerSample / 8;
  if (format.blockAlign != expectedAlign) {
    riff.fail(offset + 12, "block align " + std::to_string(format.blockAlign) + " should be " + std::to_string(expectedAlign));
  }
  const std::uint32_t expectedRate = frequency * static_cast<std::uint32_t>(expectedAlign);
  if (byteRate != expectedRate) {
    riff.fail(offset + 8, "byte rate " + std::to_string(byteRate) + " should be " + std::to_string(expectedRate));
  }
  return format;
}

std::vector<std::int16_t> readSamples(const RiffReader& riff, const PcmFormat& format, std::size_t offset,
                                      std::uint32_t size) {
  if (size % static_cast<std::uint32_t>(format.blockAlign) != 0) {
    riff.fail(offset, "\"data\" chunk of " + std::to_string(size) + " bytes is not a whole number of " +
                          std::to_string(format.blockAlign) + "-byte frames");
  }
  std::vector<std::int16_t> pcm;
  if (format.bitsPerSample == 8) {
    pcm.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      // Moves the midpoint 128 to 0 and scales to 16 bits: 200 becomes 72 * 256 = 18432.
      pcm.push_back(static_cast<std::int16_t>((riff.u8(offset + i) - 128) * 256));  // 8-bit WAV is unsigned
    }
  } else {
    pcm.reserve(size / 2);
    // Size is even here, as a 16-bit frame is 2 or 4 bytes, so the last read stays within the
    // chunk.
    for (std::size_t i = 0; i < size; i += 2) pcm.push_back(static_cast<std::int16_t>(riff.u16(offset + i)));
  }
  return pcm;
}

}  // namespace

AudioClip decodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
  const RiffReader riff(bytes, name);
  if (riff.tag(0) != "RIFF") riff.fail(0, "not a RIFF file");
  // The stored size leaves out the 8 bytes of tag and size. Adding them in 64 bits keeps a size
  // near the 32-bit limit from wrapping to a small number.
  const std::uint64_t riffEnd = std::uint64_t{riff.u32(4)} + 8;
  if (riffEnd != riff.size()) {
    riff.fail(4, "RIFF size says " + std::to_string(riffEnd) + " bytes but the file has " + std::to_string(riff.size()));
  }
  if (riff.tag(8) != "WAVE") riff.fail(8, "RIFF file is not WAVE");

  std::optional<PcmFormat> format;
  // An empty optional means no data chunk was seen, while an empty vector inside it means a chunk
  // with no samples.
  std::optional<std::vector<std::int16_t>> pcm;
  std::size_t offset = 12;
  while (offset < riffEnd) {
    const std::string_view chunk = riff.tag(offset);
    const std::uint32_t size = riff.u32(offset + 4);
    const std::size_t body = offset + 8;
    const std::size_t padded = std::size_t{size} + (size & 1U);  // chunks are word aligned
    // The two header reads above succeeded, so body is at most riffEnd and the subtraction can't
    // wrap. The pad byte counts too: a 3-byte body needs 4 bytes.
    if (riffEnd - body < padded) {
      riff.fail(offset, "chunk \"" + std::string(chunk) + "\" of " + std::to_string(size) + " bytes runs past the end");
    }
    if (chunk == "fmt ") {
      if (format) riff.fail(offset, "second \"fmt \" chunk");
      format = readFormat(riff, body, size);
    } else if (chunk == "data") {
      if (!format) riff.fail(offset, "\"data\" chunk before the \"fmt \" chunk");
      if (pcm) riff.fail(offset, "second \"data\" chunk");
      pcm = readSamples(riff, *format, body, size);
    }
    offset = body + padded;
  }
  // The walk ends exactly at riffEnd, so a missing chunk is reported at the file's end.
  if (!format) riff.fail(offset, "no \"fmt \" chunk");
  if (!pcm) riff.fail(offset, "no \"data\" chunk");
  return AudioClip(name, format->frequency, format->channels, std::move(*pcm));
}

}  // namespace orchard
