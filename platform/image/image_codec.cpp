/*
 * Turns PNG, JPEG and SVG data into RGBA pictures and pictures back into PNG or JPEG bytes,
 * through SDL surfaces and memory streams. The file loaders read the whole file and pass its bytes
 * to the matching decoder, with the path as the source name for errors. PNG and JPEG go through a
 * header check, SDL_image and a copy into an Image, while SVG goes to SvgDrawing and SvgRaster.
 * Both encoders share one template that lends the pixels to SDL and collects the output in a byte
 * vector. Surfaces and streams sit in owning pointers, so a throw at any step still releases them.
 */
#include "platform/image/image_codec.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/picture_header.hpp"
#include "platform/image/sdl_byte_sink.hpp"
#include "platform/image/svg_drawing.hpp"

namespace orchard {
namespace {

struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceFreer>;

std::string Describe(std::string_view source) { return "picture \"" + std::string(source) + "\""; }

[[noreturn]] void Fail(std::string_view source, const std::string& reason) {
  throw ImageError(Describe(source) + ": " + reason);
}

// The limit is inclusive: with maxSide 4096, 4096x4096 passes and 4097x10 throws. Only the upper
// bound is tested here.
void CheckSize(int width, int height, std::string_view source, const DecodeLimits& limits) {
  if (width > limits.maxSide || height > limits.maxSide) {
    Fail(source, "is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; the limit is " +
                     std::to_string(limits.maxSide) + " a side");
  }
}

// The stream reads straight from `bytes` without copying, so they must outlive it. SDL takes the
// length as an int, hence the size test before the cast.
RwopsPointer ReadStream(std::span<const std::byte> bytes, std::string_view source) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) Fail(source, "is over 2 GB");
  RwopsPointer stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  if (!stream) Fail(source, std::string("cannot open a memory stream: ") + SDL_GetError());
  return stream;
}

// Copies an SDL surface of any format into an RGBA picture; SDL surfaces hold their rows top-down too. A
// surface already in RGBA (the SVG rasteriser's) is copied once, with no conversion and no cleared buffer
// first: a screen-sized picture is megabytes, and every pass over it costs a phone part of a frame.
Image ToImage(SurfacePointer decoded, std::string_view source) {
  // A failed load arrives here as a null surface, so the loader's call needs no check of its own.
  if (!decoded) Fail(source, std::string("cannot be decoded: ") + IMG_GetError());
  if (decoded->format->format != SDL_PIXELFORMAT_RGBA32) {
    SurfacePointer rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) Fail(source, std::string("cannot be converted to RGBA: ") + SDL_GetError());
    decoded = std::move(rgba);
  }
  SDL_Surface& surface = *decoded;
  const auto rowBytes = static_cast<std::size_t>(surface.w) * 4;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(rowBytes * static_cast<std::size_t>(surface.h));
  if (SDL_LockSurface(&surface) != 0) Fail(source, std::string("cannot be read: ") + SDL_GetError());
  for (int y = 0; y < surface.h; ++y) {
    // Rows start `pitch` bytes apart, which may exceed the 4 × width bytes of pixels, so each row
    // is copied separately and padding is left behind. The offset is computed in ptrdiff_t so that
    // a tall picture cannot overflow int.
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    pixels.insert(pixels.end(), row, row + rowBytes);
  }
  SDL_UnlockSurface(&surface);
  return Image(surface.w, surface.h, std::move(pixels));
}

std::vector<std::byte> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) Fail(file.string(), "cannot be opened");
  std::vector<std::byte> bytes;
  // istreambuf_iterator hands over raw characters; a formatted istream_iterator would skip bytes
  // that look like whitespace.
  std::transform(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>(), std::back_inserter(bytes),
                 [](char c) { return static_cast<std::byte>(c); });
  if (stream.bad()) Fail(file.string(), "cannot be read");
  return bytes;
}

// Wraps the picture's pixels as a surface without copying them; SDL_image's encoders only read it.
SurfacePointer BorrowAsSurface(const Image& image, std::string_view format) {
  if (image.empty()) throw ImageError("cannot encode an empty picture as " + std::string(format));
  // The surface does not own these pixels: freeing it leaves them alone, and `image` must outlive
  // it. The pitch is exactly width × 4 because Image rows are tightly packed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.bytes().data()),
                                                            image.width(), image.height(), 32, image.width() * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) throw ImageError("cannot prepare a picture for " + std::string(format) + ": " + SDL_GetError());
  return SurfacePointer(surface);
}

// `encode` writes the surface to the sink and returns 0 on success, as SDL_image's save functions
// do; it must leave the sink open, since the sink is closed here.
template <typename Encoder>
std::vector<std::uint8_t> Encode(const Image& image, std::string_view format, Encoder encode) {
  const SurfacePointer surface = BorrowAsSurface(image, format);
  std::vector<std::uint8_t> bytes;
  RwopsPointer sink = MakeByteSink(bytes);
  if (!sink) throw ImageError("cannot open a memory stream for " + std::string(format) + ": " + SDL_GetError());
  if (encode(surface.get(), sink.get()) != 0) {
    throw ImageError(std::string(format) + " encoding failed: " + IMG_GetError());
  }
  // Closes the stream before `bytes` is returned; left to its destructor, it would close only
  // after the return value was formed.
  sink.reset();
  return bytes;
}

}  // namespace

Image DecodePicture(std::span<const std::byte> bytes, std::string_view source, const DecodeLimits& limits) {
  const PictureHeader header = ReadPictureHeader(bytes, source);
  // Refuses an oversized picture from its header alone, before the decoder allocates its pixels.
  CheckSize(header.width, header.height, source, limits);
  const char* type = header.format == PictureFormat::Png ? "PNG" : "JPG";
  const RwopsPointer stream = ReadStream(bytes, source);
  // The 0 tells SDL_image not to close the stream, which RwopsPointer owns; a 1 would close it
  // twice.
  Image image = ToImage(SurfacePointer(IMG_LoadTyped_RW(stream.get(), 0, type)), source);
  // The decoder, not the header, has the last word on the size.
  CheckSize(image.width(), image.height(), source, limits);
  return image;
}

Image LoadPictureFile(const std::filesystem::path& file, const DecodeLimits& limits) {
  return DecodePicture(ReadWholeFile(file), file.string(), limits);
}

Image DecodeSvg(std::span<const std::byte> bytes, int width, int height, std::string_view source,
                const DecodeLimits& limits) {
  return SvgRaster(SvgDrawing::Parse(bytes, source), width, height, limits).Finish();
}

Image LoadSvgFile(const std::filesystem::path& file, int width, int height, const DecodeLimits& limits) {
  return DecodeSvg(ReadWholeFile(file), width, height, file.string(), limits);
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  return Encode(image, "PNG", [](SDL_Surface* surface, SDL_RWops* sink) { return IMG_SavePNG_RW(surface, sink, 0); });
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
  if (quality < 1 || quality > 100) {
    throw ImageError("JPEG quality must be 1 to 100, got " + std::to_string(quality));
  }
  return Encode(image, "JPEG", [quality](SDL_Surface* surface, SDL_RWops* sink) {
    return IMG_SaveJPG_RW(surface, sink, 0, quality);
  });
}

}  // namespace orchard
