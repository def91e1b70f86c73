/*
 * Builds a complete WAV image in memory, then writes it to disk in one go. The header comes first,
 * its sizes worked out from the sample count, and the samples follow as 16-bit integers. Every
 * number passes through one little-endian helper, so the bytes do not depend on the host's byte
 * order.
 */
#include "tools/sound-synth/synth/wav_writer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace orchard::synth {
namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFU));
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

std::vector<std::uint8_t> encodeWav16(const Sound& sound) {
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sound.rate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8.
  put(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);  // integer PCM
  put(out, 1, 2);  // mono
  put(out, rate, 4);
  // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit mono
  // and must change together.
  put(out, rate * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  putTag(out, "data");
  put(out, dataBytes, 4);
  for (float value : sound.samples) {
    const long level = std::clamp(std::lround(static_cast<double>(value) * 32767.0), -32767L, 32767L);
    // Going through 16 bits keeps the two's complement pattern, so -1 is stored as FF FF.
    put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(level))), 2);
  }
  return out;
}

void writeWav16(const std::filesystem::path& path, const Sound& sound) {
  const std::vector<std::uint8_t> bytes = encodeWav16(sound);
  // Binary mode stops platforms such as Windows from expanding newline bytes inside the samples.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write the sound file");
}

}  // namespace orchard::synth
