// Checks an uploaded photo and makes the copy the server keeps.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace orchard::server {

struct PhotoLimits {
  std::size_t maxBytes = 512 * 1024;
  int maxSide = 2048;
  long maxPixels = 4 * 1024 * 1024;
  // The work a decode may take, not only its size: a progressive file of many tiny scans passes every size
  // limit yet costs seconds of CPU. Cameras and phones write at most a few dozen scans.
  int maxScans = 64;
  std::chrono::milliseconds maxDecodeCpu{2'000};  // CPU time of the decoding thread
};

// Reads the JPEG frame header first and refuses (RequestError 400, or 413 for the byte size) a file over
// the limits before decoding anything; then decodes it fully (a truncated or corrupt picture is refused)
// and returns a fresh baseline JPEG of the same pixels. The copy drops metadata and whatever was appended
// after the picture. Grey pictures stay grey; CMYK and other colour spaces are refused. A picture of more
// scans than `maxScans`, or whose decode takes more CPU than `maxDecodeCpu`, is refused (400) as soon as
// that is seen. When `abandon` becomes true the decode stops at its next row and RequestError 503 is thrown.
std::string ReencodeJpeg(std::string_view bytes, const PhotoLimits& limits,
                         const std::atomic<bool>* abandon = nullptr);

// Encodes top-down rows of `components` (1 grey, 3 RGB) bytes per pixel as a baseline JPEG.
std::string EncodeJpeg(std::vector<unsigned char> pixels, int width, int height, int components);

// A progressive JPEG of `scans` scans (at least 2): one DC scan, then one full AC scan repeated, which no
// camera writes but every decoder must work through. Its decode costs time in proportion to the scan count
// while its size grows by a few bytes a scan: the picture a client would send to starve the photo check.
std::string EncodeRepeatedScanJpeg(std::vector<unsigned char> pixels, int width, int height, int components,
                                   int scans);

}  // namespace orchard::server
