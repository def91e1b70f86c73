#pragma once
// Builds WAV files byte by byte, so tests can make valid ones and break exactly one thing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orchard::test {

using Bytes = std::vector<std::uint8_t>;

inline void putU16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFU));
}

inline void putU32(Bytes& out, std::uint32_t value) {
  putU16(out, value & 0xFFFFU);
  putU16(out, value >> 16);
}

inline void putTag(Bytes& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

struct WavFormat {
  unsigned formatTag = 1;
  unsigned channels = 1;
  std::uint32_t frequency = 22050;
  unsigned bitsPerSample = 16;
  // 0: derived from the fields above, as a correct file has them.
  unsigned blockAlign = 0;
  std::uint32_t byteRate = 0;
};

// A chunk with its header; an odd-sized body gets its pad byte.
inline Bytes chunk(std::string_view tag, const Bytes& body) {
  Bytes out;
  putTag(out, tag);
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
  return out;
}

inline Bytes fmtChunk(const WavFormat& format) {
  const unsigned align = format.blockAlign != 0 ? format.blockAlign : format.channels * format.bitsPerSample / 8;
  Bytes body;
  putU16(body, format.formatTag);
  putU16(body, format.channels);
  putU32(body, format.frequency);
  putU32(body, format.byteRate != 0 ? format.byteRate : format.frequency * align);
  putU16(body, align);
  putU16(body, format.bitsPerSample);
  return chunk("fmt ", body);
}

// RIFF/WAVE around the given chunks, with a correct RIFF size.
inline Bytes riffWave(const std::vector<Bytes>& chunks) {
  Bytes body;
  putTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  putTag(out, "RIFF");
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
  Bytes out;
  for (std::int16_t s : samples) putU16(out, static_cast<std::uint16_t>(s));
  return out;
}

// A well-formed 16-bit file of `samples` (interleaved when stereo).
inline Bytes wav16(const std::vector<std::int16_t>& samples, unsigned channels = 1, std::uint32_t frequency = 22050) {
  return riffWave({fmtChunk({.channels = channels, .frequency = frequency}), chunk("data", pcm16(samples))});
}

}  // namespace orchard::test
