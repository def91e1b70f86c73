#pragma once
// An SDL_RWops that writes into a growing byte vector, so SDL_image's encoders can produce bytes in memory.

#include <SDL_rwops.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orchard {

struct RwopsCloser {
  void operator()(SDL_RWops* stream) const;
};
using RwopsPointer = std::unique_ptr<SDL_RWops, RwopsCloser>;

// The stream appends to (or, after a seek, overwrites) `bytes`, which must outlive it.
RwopsPointer MakeByteSink(std::vector<std::uint8_t>& bytes);

}  // namespace orchard
