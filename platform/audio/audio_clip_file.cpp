/*
 * Reads a whole sound file into memory and hands it to the decoder that its first four bytes call
 * for, whatever the file's extension says.
 */
#include "platform/audio/audio_clip_file.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/audio/ogg_decoder.hpp"
#include "platform/audio/wav_decoder.hpp"

namespace orchard {
namespace {

// The size test comes first so that a file shorter than the magic is not read past its end.
bool startsWith(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(),
                                                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace

AudioClip loadAudioClip(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Binary mode matters on Windows, where text mode would translate line-end bytes inside the
  // samples.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AudioClipError(name + ": cannot open the sound file");
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw AudioClipError(name + ": read error");
  if (startsWith(bytes, "RIFF")) return decodeWav(bytes, name);
  if (startsWith(bytes, "OggS")) return decodeOgg(bytes, name);
  // An empty file also ends here, since it matches neither magic.
  throw AudioClipError(name + ": neither a WAV nor an Ogg Vorbis file");
}

}  // namespace orchard
