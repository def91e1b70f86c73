#pragma once
// The process-wide directory of live slot pools. Every pool gets a serial that no other pool of this
// process ever gets, and handles name their pool by that serial, never by address: once a pool is
// gone (its scene and runtime destroyed), its serial finds nothing and every handle into it reads as
// absent, however long the handle itself lives (a static record, a second runtime in one process).
//
// Lookups take no lock (the game looks handles up all frame long); registering and removing a pool are
// rare and take one.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orchard {

class PoolDirectory {
 public:
  // A new serial naming `pool` (never 0). Throws std::length_error past the directory's capacity.
  static uint32_t Register(const void* pool);
  // From now on `serial` finds nothing.
  static void Remove(uint32_t serial);
  // The pool named by `serial`, or nullptr when it is gone (or 0, or never issued).
  static const void* Find(uint32_t serial) {
    const size_t chunk = serial / kChunkSize;
    if (chunk >= kChunks) return nullptr;
    const Entry* entries = chunks_[chunk].load(std::memory_order_acquire);
    return entries ? entries[serial % kChunkSize].load(std::memory_order_acquire) : nullptr;
  }

  static constexpr size_t kChunkSize = 4096;
  static constexpr size_t kChunks = 4096;

 private:
  using Entry = std::atomic<const void*>;
  // Chunks are made on first use and never freed, so a lookup never meets freed memory, not even
  // from a static's destructor at exit.
  static constinit std::array<std::atomic<Entry*>, kChunks> chunks_;
};

}  // namespace orchard
