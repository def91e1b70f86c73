// Checks an uploaded photo and makes the copy the server keeps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orchard::server {

struct PhotoLimits {
  std::size_t maxBytes = 512 * 1024;
  int maxSide = 2048;
  long maxPixels = 4 * 1024 * 1024;
};

// Reads the JPEG frame header first and refuses (RequestError 400, or 413 for the byte size) a file over
// the limits before decoding anything; then decodes it fully (a truncated or corrupt picture is refused)
// and returns a fresh baseline JPEG of the same pixels. The copy drops metadata and whatever was appended
// after the picture. Grey pictures stay grey; CMYK and other colour spaces are refused.
std::string ReencodeJpeg(std::string_view bytes, const PhotoLimits& limits);

// Encodes top-down rows of `components` (1 grey, 3 RGB) bytes per pixel as a baseline JPEG.
std::string EncodeJpeg(std::vector<unsigned char> pixels, int width, int height, int components);

}  // namespace orchard::server
