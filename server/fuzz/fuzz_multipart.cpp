// Upload bodies: the first line is the Content-Type, the rest the body; then the photo check on the file.
#include <cstdint>
#include <string_view>

#include "server/photos/jpeg_photo.hpp"
#include "server/protocol/protocol_requests.hpp"
#include "server/protocol/request_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view contentType = split == std::string_view::npos ? input : input.substr(0, split);
  const std::string_view body = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  try {
    const orchard::server::PhotoUpload upload = orchard::server::ParseUpAvatar(contentType, body);
    orchard::server::ReencodeJpeg(upload.jpeg, {});
  } catch (const orchard::server::RequestError&) {
  }
  return 0;
}
