/*
 * Picks an output and wraps it together with its kind and a description for the logs. The
 * factories share one constructor, which logs the choice. Opening the default device falls back to
 * silence, so it yields a usable device either way, whereas opening a loopback device has no
 * fallback and the caller must check for an empty result.
 */
#include "platform/audio/audio_device.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/audio/openal_output.hpp"
#include "platform/audio/silent_output.hpp"

namespace orchard {

AudioDevice::AudioDevice(Kind kind, std::string description, std::shared_ptr<AudioOutput> output,
                         const AudioLogLine& log)
    : kind_(kind), description_(std::move(description)), output_(std::move(output)) {
  // Reads the member, because the parameter has already been moved from.
  log("audio: " + description_);
}

AudioDevice AudioDevice::openDefault(AudioLogLine log) {
  // OpenAL Soft's null driver would mix in real time for nobody; silence runs on game time instead.
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  // The whole value must equal "null"; a list such as "null,wave" goes on to OpenAL.
  if (drivers != nullptr && std::string_view(drivers) == "null") {
    return AudioDevice(Kind::Silent, "silent (ALSOFT_DRIVERS=null)", std::make_shared<SilentOutput>(), log);
  }
  if (auto output = OpenAlOutput::openDefault(log)) {
    // Built before output is moved away in the next statement, since it needs the output's name.
    std::string description = "OpenAL device \"" + output->name() + "\"";
    return AudioDevice(Kind::Output, std::move(description), std::move(output), log);
  }
  return AudioDevice(Kind::Silent, "silent (no sound device could be opened)", std::make_shared<SilentOutput>(), log);
}

AudioDevice AudioDevice::openSilent(AudioLogLine log) {
  return AudioDevice(Kind::Silent, "silent (asked for)", std::make_shared<SilentOutput>(), log);
}

std::optional<AudioDevice> AudioDevice::openLoopback(int frequency, AudioLogLine log) {
  auto output = OpenAlOutput::openLoopback(frequency, log);
  if (!output) return std::nullopt;
  return AudioDevice(Kind::Loopback, "OpenAL loopback at " + std::to_string(frequency) + " Hz", std::move(output), log);
}

}  // namespace orchard
