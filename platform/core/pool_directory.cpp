/*
 * Maps serials to pool addresses through a fixed array of chunks, each allocated when its first
 * serial is issued. Writers share one mutex; their release stores pair with the acquire loads in
 * Find, so a reader that sees a chunk also sees its entries initialised.
 */
#include "platform/core/pool_directory.hpp"

#include <mutex>
#include <stdexcept>
#include <string>

namespace orchard {

constinit std::array<std::atomic<PoolDirectory::Entry*>, PoolDirectory::kChunks> PoolDirectory::chunks_{};

namespace {

std::mutex& DirectoryMutex() {
  static std::mutex mutex;
  return mutex;
}
uint32_t nextSerial = 1;  // guarded by DirectoryMutex()

}  // namespace

uint32_t PoolDirectory::Register(const void* pool) {
  std::lock_guard lock(DirectoryMutex());
  const uint32_t serial = nextSerial;
  // Serial 5000, for instance, lands in chunk 1, slot 904.
  const size_t chunk = serial / kChunkSize;
  if (chunk >= kChunks)
    throw std::length_error("more than " + std::to_string(kChunks * kChunkSize - 1) +
                            " scene pools made in one process");
  Entry* entries = chunks_[chunk].load(std::memory_order_relaxed);
  if (!entries) {
    entries = new Entry[kChunkSize]{};  // NOLINT(cppcoreguidelines-owning-memory): kept for the process
    chunks_[chunk].store(entries, std::memory_order_release);
  }
  entries[serial % kChunkSize].store(pool, std::memory_order_release);
  // Advanced last, so a failed chunk allocation uses up no serial.
  ++nextSerial;
  return serial;
}

void PoolDirectory::Remove(uint32_t serial) {
  std::lock_guard lock(DirectoryMutex());
  const size_t chunk = serial / kChunkSize;
  if (chunk >= kChunks) return;
  if (Entry* entries = chunks_[chunk].load(std::memory_order_relaxed))
    entries[serial % kChunkSize].store(nullptr, std::memory_order_release);
}

}  // namespace orchard
