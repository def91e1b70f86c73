/*
 * Takes a chosen file through a fixed chain: size check, reading into memory, decoding, optional
 * square crop, reduction, PNG encoding and the write to the target. Errors from decoding and from
 * writing are rethrown as PickedImageError, the type the reading step throws too. The target is
 * written in the last step, so a picture refused earlier leaves it untouched.
 */
#include "platform/picker/picked_image.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "platform/device/atomic_file.hpp"
#include "platform/image/crop.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/image/resample.hpp"

namespace orchard {
namespace {

std::string ReadChosenFile(const std::filesystem::path& chosen) {
  std::error_code error;
  // With an error code the check returns false for a missing file instead of throwing, so a
  // missing file and a folder get the same message.
  if (!std::filesystem::is_regular_file(chosen, error))
    throw PickedImageError(chosen.string() + ": not a file that can be read");
  const std::uintmax_t size = std::filesystem::file_size(chosen, error);
  if (error) throw PickedImageError(chosen.string() + ": " + error.message());
  // Asked before the read, so an oversized file is never loaded into memory.
  CheckPickedFileSize(chosen, size);
  std::ifstream in(chosen, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves failbit set without eofbit, and is refused here instead
  // of going on as empty bytes.
  if (!in.good() && !in.eof()) throw PickedImageError(chosen.string() + ": cannot be read");
  return bytes;
}

// Halving first keeps a large reduction from skipping pixels, as one bilinear step would.
Image WithinKeptSide(Image picture) {
  while (std::max(picture.width(), picture.height()) > kMaxKeptSide) {
    const int longest = std::max(picture.width(), picture.height());
    // A 2500-pixel side is halved to 1250, then scaled by 1024 / 1250 to 1024. The lower bound of
    // 1 below keeps a very thin picture from losing its short side: 8192 × 1 ends as 1024 × 1.
    const double factor = longest >= 2 * kMaxKeptSide ? 0.5 : static_cast<double>(kMaxKeptSide) / longest;
    picture = ResizeBilinear(picture, std::max(1, static_cast<int>(picture.width() * factor)),
                             std::max(1, static_cast<int>(picture.height() * factor)));
  }
  return picture;
}

}  // namespace

void CheckPickedFileSize(const std::filesystem::path& chosen, std::uintmax_t size) {
  if (size > kMaxPickedFileBytes)
    throw PickedImageError(chosen.string() + ": the file is too large (" + std::to_string(size / (1024 * 1024)) +
                           " MB; at most " + std::to_string(kMaxPickedFileBytes / (1024 * 1024)) + " MB)");
}

Image WritePickedImage(const std::filesystem::path& chosen, const std::filesystem::path& target, bool square) {
  const std::string bytes = ReadChosenFile(chosen);
  Image picked;
  try {
    Image picture = DecodePicture(std::as_bytes(std::span(bytes.data(), bytes.size())), chosen.string(),
                                  DecodeLimits{kMaxPickedSide});
    // Cropping comes first, so the size limit applies to the square that is kept and not to the
    // wider picture.
    picked = WithinKeptSide(square ? CropCentredSquare(picture) : std::move(picture));
  } catch (const ImageError& error) {
    throw PickedImageError(std::string("not a usable picture: ") + error.what());
  }
  const std::vector<std::uint8_t> png = EncodePng(picked);
  try {
    WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const std::runtime_error& error) {
    throw PickedImageError(std::string("cannot keep the picture: ") + error.what());
  }
  return picked;
}

}  // namespace orchard
