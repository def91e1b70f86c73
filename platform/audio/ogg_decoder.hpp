#pragma once
// Reads Ogg Vorbis files (mono or stereo) into 16-bit PCM through libvorbisfile.

#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/audio_clip.hpp"

namespace orchard {

// Decodes a whole Ogg Vorbis file held in memory.
// Throws AudioClipError naming `name` when the stream is not Vorbis, is damaged, or has more than two channels.
AudioClip decodeOgg(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace orchard
