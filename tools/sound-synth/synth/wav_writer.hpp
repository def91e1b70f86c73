#pragma once
// Writes a sound as a 16-bit mono PCM WAV file.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/sound-synth/synth/sound.hpp"

namespace orchard::synth {

// The file's bytes; samples are rounded to the nearest step and held within ±32767.
std::vector<std::uint8_t> encodeWav16(const Sound& sound);

// Writes encodeWav16(sound) to `path`; throws std::runtime_error naming the path when it cannot.
void writeWav16(const std::filesystem::path& path, const Sound& sound);

}  // namespace orchard::synth
