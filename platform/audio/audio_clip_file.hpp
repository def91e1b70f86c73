#pragma once
// Loads a sound file from disk, telling WAV from Ogg Vorbis by its first bytes.

#include <filesystem>

#include "platform/audio/audio_clip.hpp"

namespace orchard {

// Reads and decodes `path`; the clip is named after the path.
// Throws AudioClipError naming the path when it cannot be read, is neither WAV nor Ogg Vorbis, or fails to decode.
AudioClip loadAudioClip(const std::filesystem::path& path);

}  // namespace orchard
