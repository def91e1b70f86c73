#pragma once
// The device service the app registers: identifier and local date, each with its command-line override.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/device/calendar_date.hpp"
#include "platform/device/log_sink.hpp"

namespace orchard {

// Overrides as parsed by the command line (ParseDeviceId, ParseCalendarDate).
struct DeviceOverrides {
  std::optional<std::string> deviceId;  // --device-id
  std::optional<CalendarDate> date;     // --date
};

class Device {
 public:
  // Loads or makes the identifier at once (see LoadOrCreateDeviceId), so every later read gives the same text.
  Device(const std::filesystem::path& dataDirectory, DeviceOverrides overrides, const LogSink& log);

  const std::string& uniqueIdentifier() const { return identifier_; }

  // The override when given; else today's date in the local time zone, read afresh on each call so a game left
  // running past midnight sees the new day.
  CalendarDate localDate() const;

 private:
  std::string identifier_;
  std::optional<CalendarDate> dateOverride_;
};

}  // namespace orchard
