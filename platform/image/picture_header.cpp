#include "platform/image/picture_header.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "platform/image/image.hpp"

namespace orchard {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Bounds-checked big-endian reads over the picture's bytes.
class ByteReader {
 public:
  ByteReader(std::span<const std::byte> bytes, std::string_view source) : bytes_(bytes), source_(source) {}

  std::uint8_t byteAt(std::size_t offset) const {
    if (offset >= bytes_.size()) fail("the header is cut short");
    return static_cast<std::uint8_t>(bytes_[offset]);
  }
  std::uint32_t bigEndian16(std::size_t offset) const {
    return static_cast<std::uint32_t>(byteAt(offset)) << 8 | byteAt(offset + 1);
  }
  std::uint32_t bigEndian32(std::size_t offset) const { return bigEndian16(offset) << 16 | bigEndian16(offset + 2); }
  // Whether the two bytes `first`, `second` appear at or after `offset`.
  bool containsPair(std::size_t offset, std::uint8_t first, std::uint8_t second) const {
    for (std::size_t i = offset; i + 1 < bytes_.size(); ++i) {
      if (static_cast<std::uint8_t>(bytes_[i]) == first && static_cast<std::uint8_t>(bytes_[i + 1]) == second) {
        return true;
      }
    }
    return false;
  }
  bool startsWith(std::span<const std::uint8_t> prefix) const {
    if (bytes_.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (static_cast<std::uint8_t>(bytes_[i]) != prefix[i]) return false;
    }
    return true;
  }
  [[noreturn]] void fail(const std::string& reason) const {
    throw ImageError("picture \"" + std::string(source_) + "\": " + reason);
  }

 private:
  std::span<const std::byte> bytes_;
  std::string_view source_;
};

int CheckedSide(const ByteReader& reader, std::uint32_t side) {
  if (side == 0 || side > 0x7fffffffu) reader.fail("the header declares a side of " + std::to_string(side) + " pixels");
  return static_cast<int>(side);
}

PictureHeader ReadPng(const ByteReader& reader) {
  // Signature, then the IHDR chunk: length (4), type (4), width (4), height (4).
  if (reader.bigEndian32(12) != 0x49484452u) reader.fail("a PNG must start with its IHDR chunk");
  return {PictureFormat::Png, CheckedSide(reader, reader.bigEndian32(16)), CheckedSide(reader, reader.bigEndian32(20))};
}

bool IsStartOfFrame(std::uint8_t marker) {
  // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7); }

PictureHeader ReadJpeg(const ByteReader& reader) {
  std::size_t offset = 2;  // after SOI
  for (;;) {
    if (reader.byteAt(offset) != 0xff) reader.fail("a JPEG segment does not start with a marker");
    std::uint8_t marker = reader.byteAt(++offset);
    while (marker == 0xff) marker = reader.byteAt(++offset);  // fill bytes
    ++offset;
    if (StandsAlone(marker)) continue;
    if (marker == 0xda || marker == 0xd9) reader.fail("a JPEG without a frame header");
    const std::uint32_t length = reader.bigEndian16(offset);
    if (length < 2) reader.fail("a JPEG segment is shorter than its own length field");
    if (IsStartOfFrame(marker)) {
      // Length (2), precision (1), height (2), width (2).
      const std::uint32_t height = reader.bigEndian16(offset + 3);
      const std::uint32_t width = reader.bigEndian16(offset + 5);
      // JPEG decoders fill a cut-short scan with grey and report success; the missing end-of-image marker is
      // what tells a truncated file. (Entropy-coded data escapes 0xff, so the pair cannot appear by chance.)
      if (!reader.containsPair(offset + length, 0xff, 0xd9)) reader.fail("the JPEG is cut short (no end marker)");
      return {PictureFormat::Jpeg, CheckedSide(reader, width), CheckedSide(reader, height)};
    }
    offset += length;
  }
}

}  // namespace

PictureHeader ReadPictureHeader(std::span<const std::byte> bytes, std::string_view source) {
  const ByteReader reader(bytes, source);
  if (reader.startsWith(kPngSignature)) return ReadPng(reader);
  constexpr std::array<std::uint8_t, 2> kJpegStart = {0xff, 0xd8};
  if (reader.startsWith(kJpegStart)) return ReadJpeg(reader);
  reader.fail("not a PNG or JPEG picture");
}

}  // namespace orchard
