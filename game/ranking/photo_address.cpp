/*
 * Turns a photo name or the device identifier into a download address. Both lookups check the base
 * name first and only then call Address, which joins the parts without a check of its own. A
 * refused name comes back as nullopt, and the rank bar then starts no download.
 */
#include "game/ranking/photo_address.hpp"

#include <stdexcept>

#include "game/state/modules.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device.hpp"
#include "platform/device/device_id.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {
namespace {

constexpr std::size_t kMaxPhotoNameLength = 128;

bool IsPhotoNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

std::string Address(std::string_view baseName) { return Modules::linkGetAvatar + std::string(baseName) + ".jpg"; }

}  // namespace

bool IsPublishedPhotoName(std::string_view name) {
  // The length counts bytes: 128 pass, 129 do not.
  if (name.empty() || name.size() > kMaxPhotoNameLength) return false;
  for (char c : name)
    if (!IsPhotoNameCharacter(c)) return false;
  return true;
}

std::optional<std::string> PlayerPhotoAddress(Runtime& runtime, std::string_view photoName) {
  if (IsPublishedPhotoName(photoName)) return Address(photoName);
  // The cut keeps a huge field from flooding the log, yet a name slightly over the limit still
  // shows whole.
  runtime.log().Info("photo: the board's photo name " + Quoted(photoName.substr(0, 160)) +
                     " is not a photo name; the picture stays");
  return std::nullopt;
}

std::optional<std::string> OwnPhotoAddress(Runtime& runtime) {
  const Device* device = runtime.services().get<Device>();
  if (device == nullptr) return std::nullopt;
  try {
    // ParseDeviceId reports a bad identifier by throwing; the handler turns that into nullopt.
    return Address(ParseDeviceId(device->uniqueIdentifier(), "the device identifier"));
  } catch (const std::invalid_argument& error) {
    runtime.log().Info(std::string("photo: ") + error.what() + "; the picture stays");
    return std::nullopt;
  }
}

}  // namespace orchard
