// Any bytes through the photo check: each is either refused with a RequestError or turned into a copy
// that passes the same check again.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/photos/jpeg_photo.hpp"
#include "server/protocol/request_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orchard::server::PhotoLimits limits;
  limits.maxSide = 512;  // small pictures keep the runs fast; the checks are the same
  limits.maxPixels = 512 * 512;
  std::string copy;
  try {
    copy = orchard::server::ReencodeJpeg(bytes, limits);
  } catch (const orchard::server::RequestError& error) {
    if (error.Status() == 500) __builtin_trap();  // re-encoding pixels that decoded must not fail
    return 0;
  }
  orchard::server::ReencodeJpeg(copy, limits);  // throws, and so fails the run, if the copy is refused
  return 0;
}
