#pragma once
// Reads RIFF/WAVE files holding 8- or 16-bit integer PCM, mono or stereo.

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/audio_clip.hpp"

namespace orchard {

// Decodes a whole WAV file. Chunks other than "fmt " and "data" are skipped.
// Throws AudioClipError naming `name`, the fault and its byte offset when the file is truncated,
// inconsistent (sizes, block alignment, byte rate) or in a format other than the above.
AudioClip decodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace orchard
