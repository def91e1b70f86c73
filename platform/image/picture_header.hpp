#pragma once
// Reads a PNG's or JPEG's size from its header, before anything is decoded, so an oversized picture is refused
// without first allocating its pixels.

#include <cstddef>
#include <span>
#include <string_view>

namespace orchard {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
  PictureFormat format;
  int width;
  int height;
};

// Throws ImageError naming `source` when the bytes are neither PNG nor JPEG, when the header is cut short or
// malformed, or when a JPEG has no end-of-image marker after its frame header (a file cut short).
PictureHeader ReadPictureHeader(std::span<const std::byte> bytes, std::string_view source);

}  // namespace orchard
