#pragma once
// Decoding PNG, JPEG and SVG pictures and encoding PNG and JPEG, over SDL2_image. Needs no video subsystem: it
// may run headless, before or without SDL_Init.
//
// Every function throws ImageError with a message naming the source (a file path or the name the caller gave
// the bytes) and what is wrong: corrupt or cut-short data, an unknown format, a picture over the size limit.
// Decoded pictures are RGBA with rows top-down (see image.hpp); JPEG has no alpha, so it decodes opaque and
// encoding drops the alpha channel.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/image/image.hpp"

namespace orchard {

struct DecodeLimits {
  // Largest width and largest height accepted; a picture with a longer side is refused before it is decoded.
  int maxSide = 4096;
};

// PNG or JPEG, told apart by their first bytes.
Image DecodePicture(std::span<const std::byte> bytes, std::string_view source, const DecodeLimits& limits = {});
Image LoadPictureFile(const std::filesystem::path& file, const DecodeLimits& limits = {});

// An SVG drawing rasterised to fit width × height pixels (both from 1 to limits.maxSide): the drawing keeps its
// own aspect ratio, so one side of the result equals the size asked for and the other is at most the size asked
// for (a square drawing asked for at 200x100 comes out 100x100).
Image DecodeSvg(std::span<const std::byte> bytes, int width, int height, std::string_view source,
                const DecodeLimits& limits = {});
Image LoadSvgFile(const std::filesystem::path& file, int width, int height, const DecodeLimits& limits = {});

std::vector<std::uint8_t> EncodePng(const Image& image);
// `quality` from 1 to 100 (the game uploads avatars at 75).
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality);

}  // namespace orchard
