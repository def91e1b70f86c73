/*
 * Settles the identifier once, in the constructor, while the date is worked out on each call from
 * the override or the clock.
 */
#include "platform/device/device.hpp"

#include "platform/device/device_id.hpp"

namespace orchard {

Device::Device(const std::filesystem::path& dataDirectory, DeviceOverrides overrides, const LogSink& log)
    : identifier_(LoadOrCreateDeviceId(dataDirectory, overrides.deviceId, log)), dateOverride_(overrides.date) {}

CalendarDate Device::localDate() const {
  return dateOverride_ ? *dateOverride_ : LocalCalendarDate(std::time(nullptr));
}

}  // namespace orchard
