#pragma once
// The two devices every playback test runs on: silent (game time) and OpenAL loopback (mixed frames).

#include <optional>
#include <ostream>
#include <string>

#include "platform/audio/audio_device.hpp"

namespace orchard::test {

enum class DeviceKind { Silent, Loopback };

inline std::string kindName(DeviceKind kind) { return kind == DeviceKind::Silent ? "Silent" : "Loopback"; }

inline void PrintTo(DeviceKind kind, std::ostream* out) { *out << kindName(kind); }

// Empty when this OpenAL has no loopback device (the test then skips).
inline std::optional<AudioDevice> openDevice(DeviceKind kind, int frequency, AudioLogLine log) {
  if (kind == DeviceKind::Silent) return AudioDevice::openSilent(std::move(log));
  return AudioDevice::openLoopback(frequency, std::move(log));
}

}  // namespace orchard::test
