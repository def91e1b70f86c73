/*
 * Decodes an Ogg Vorbis file held in memory by giving libvorbisfile read, seek and tell callbacks
 * over a span. The open file is wrapped in a class that clears it on every way out, including
 * exceptions. Decoding then appends chunk after chunk to one sample vector, which is moved into
 * the clip. Damage found on the way throws, so no partial clip is returned.
 */
#include "platform/audio/ogg_decoder.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orchard {
namespace {

// libvorbisfile reads through these callbacks from a span instead of a FILE*.
struct MemoryStream {
  // Borrowed from the caller; position stays within 0 and the size, which keeps the subtraction in
  // readStream from wrapping around.
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

// Follows fread: it copies whole items and returns their number, not bytes. With 10 bytes left, a
// size of 4 and a count of 5, it copies 8 bytes and returns 2. The zero test prevents a division
// by zero.
std::size_t readStream(void* destination, std::size_t size, std::size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (stream->bytes.size() - stream->position) / size);
  std::memcpy(destination, stream->bytes.data() + stream->position, items * size);
  stream->position += items * size;
  return items;
}

int seekStream(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<MemoryStream*>(source);
  const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
  ogg_int64_t target = offset;
  if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(stream->position);
  if (whence == SEEK_END) target += size;
  // The end itself is a valid target, as libvorbisfile seeks there to find the length. A refused
  // seek leaves the position unchanged.
  if (target < 0 || target > size) return -1;
  stream->position = static_cast<std::size_t>(target);
  return 0;
}

long tellStream(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

std::string vorbisError(long code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_HOLE: return "gap in the stream (damaged page)";
    case OV_EBADLINK: return "damaged link in the stream";
    case OV_EREAD: return "read error";
    default: return "Vorbis error " + std::to_string(code);
  }
}

class VorbisFile {
 public:
  VorbisFile(MemoryStream& stream, const std::string& name) {
    // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
    // close.
    const ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
    const int result = ov_open_callbacks(&stream, &file_, nullptr, 0, callbacks);
    // Throwing here skips the destructor, which suits libvorbisfile, as a failed open has already
    // cleaned up after itself.
    if (result != 0) throw AudioClipError(name + ": " + vorbisError(result));
  }
  ~VorbisFile() { ov_clear(&file_); }
  // A copy would clear the same decoder state twice.
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;
  OggVorbis_File* get() { return &file_; }

 private:
  OggVorbis_File file_{};
};

}  // namespace

AudioClip decodeOgg(std::span<const std::uint8_t> bytes, const std::string& name) {
  // Declared before the file, which keeps a pointer to it, and therefore destroyed after it.
  MemoryStream stream{bytes};
  VorbisFile file(stream, name);
  const vorbis_info* info = ov_info(file.get(), -1);
  if (info->channels != 1 && info->channels != 2) {
    throw AudioClipError(name + ": " + std::to_string(info->channels) + " channels (only mono and stereo are played)");
  }
  const int channels = info->channels;
  const auto frequency = static_cast<int>(info->rate);

  std::vector<std::int16_t> pcm;
  const ogg_int64_t frames = ov_pcm_total(file.get(), -1);
  // Only saves reallocations. The total can be a negative error code, and the loop below finds the
  // real length anyway.
  if (frames > 0) pcm.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  std::vector<char> chunk(16384);
  int section = 0;
  for (;;) {
    // Little-endian, 16-bit, signed: the layout AudioClip holds.
    const long got = ov_read(file.get(), chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section);
    if (got == 0) break;
    // A gap in the stream is reported as a negative result too, so it ends the decoding instead of
    // being skipped.
    if (got < 0) throw AudioClipError(name + ": " + vorbisError(got) + " after " + std::to_string(pcm.size()) + " samples");
    // Chained streams may switch format between sections. Samples of another channel count would
    // break the interleaving of those already stored.
    if (ov_info(file.get(), section)->channels != channels) {
      throw AudioClipError(name + ": the channel count changes inside the stream");
    }
    const std::size_t first = pcm.size();
    // ov_read counts bytes and a value takes two, so 4096 bytes add 2048 values. The mask in the
    // copy below drops an odd last byte, keeping it within the space added here.
    pcm.resize(first + static_cast<std::size_t>(got) / 2);
    std::memcpy(pcm.data() + first, chunk.data(), static_cast<std::size_t>(got) & ~std::size_t{1});
  }
  return AudioClip(name, frequency, channels, std::move(pcm));
}

}  // namespace orchard
