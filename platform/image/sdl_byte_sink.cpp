/*
 * Presents a caller's byte vector as an SDL stream by filling the stream's function table with
 * callbacks. They share one heap-allocated state, reached through the stream's user data: the
 * borrowed vector and a single position that reads, writes and seeks all move. Closing the stream
 * frees the state and the stream but leaves the vector and its bytes to the caller.
 */
#include "platform/image/sdl_byte_sink.hpp"

#include <SDL_error.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace orchard {
namespace {

struct SinkState {
  std::vector<std::uint8_t>* bytes;
  std::size_t position = 0;
};

SinkState& State(SDL_RWops* stream) { return *static_cast<SinkState*>(stream->hidden.unknown.data1); }

Sint64 SinkSize(SDL_RWops* stream) { return static_cast<Sint64>(State(stream).bytes->size()); }

Sint64 SinkSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  SinkState& state = State(stream);
  // The base stays 0 for RW_SEEK_SET.
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(state.position);
  if (whence == RW_SEEK_END) base = static_cast<Sint64>(state.bytes->size());
  const Sint64 target = base + offset;
  // SDL_SetError returns -1, which is also how a seek reports failure.
  if (target < 0) return SDL_SetError("seek before the start of a memory stream");
  state.position = static_cast<std::size_t>(target);
  return target;
}

size_t SinkRead(SDL_RWops* stream, void* destination, size_t size, size_t count) {
  SinkState& state = State(stream);
  if (size == 0 || state.position >= state.bytes->size()) return 0;
  // Hands out whole items only: with 10 bytes left and a size of 4, it reads 2 items and leaves 2
  // bytes unread.
  const std::size_t whole = std::min(count, (state.bytes->size() - state.position) / size);
  std::memcpy(destination, state.bytes->data() + state.position, whole * size);
  state.position += whole * size;
  return whole;
}

size_t SinkWrite(SDL_RWops* stream, const void* source, size_t size, size_t count) {
  SinkState& state = State(stream);
  const std::size_t length = size * count;
  // The caller is C code (libpng, libjpeg): an exception must not cross it, so running out of memory is a
  // short write, which the encoders report as an error.
  try {
    // Grows only when the write passes the end, so overwriting earlier bytes keeps the tail. A gap
    // left by seeking past the end is filled with zeros.
    if (state.bytes->size() < state.position + length) state.bytes->resize(state.position + length);
  } catch (const std::bad_alloc&) {
    SDL_OutOfMemory();
    return 0;
  }
  std::memcpy(state.bytes->data() + state.position, source, length);
  state.position += length;
  return count;
}

int SinkClose(SDL_RWops* stream) {
  // The state goes first, because the pointer to it is stored in the stream.
  delete &State(stream);
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

void RwopsCloser::operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }

RwopsPointer MakeByteSink(std::vector<std::uint8_t>& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->size = SinkSize;
  stream->seek = SinkSeek;
  stream->read = SinkRead;
  stream->write = SinkWrite;
  stream->close = SinkClose;
  stream->hidden.unknown.data1 = new SinkState{&bytes};
  return RwopsPointer(stream);
}

}  // namespace orchard
