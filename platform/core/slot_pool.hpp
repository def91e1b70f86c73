#pragma once
// A pool of owned items addressed by (index, generation). Freeing an item bumps its slot's generation,
// so every handle taken before reads as absent afterwards; freed slots are reused. Used by the scene for
// objects and components; handles (ObjectRef, ComponentRef) name the pool that issued them by its
// serial in the PoolDirectory, so they read as absent once the pool itself is gone.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/pool_directory.hpp"

namespace orchard {

template <class T>
class SlotPool {
 public:
  struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live item
  };

  SlotPool() : serial_(PoolDirectory::Register(this)) {}
  // Leaves the directory first: while the items are destroyed, handles into the pool already read as absent.
  ~SlotPool() {
    PoolDirectory::Remove(serial_);
    slots_.clear();
  }
  // Handles find the pool by serial at this address: it never moves.
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  uint32_t serial() const { return serial_; }
  // The live pool with this serial, or nullptr.
  static const SlotPool* Find(uint32_t serial) { return static_cast<const SlotPool*>(PoolDirectory::Find(serial)); }

  // Takes ownership and returns the item's id.
  Id add(std::unique_ptr<T> item) {
    uint32_t index;
    if (!freeSlots_.empty()) {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.item = std::move(item);
    ++slot.generation;
    return {index, slot.generation};
  }

  // The live item with this id, or nullptr.
  T* get(Id id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.item.get() : nullptr;
  }

  // Destroys the item; handles to it read as absent from now on.
  void free(Id id) {
    if (!get(id)) return;
    Slot& slot = slots_[id.index];
    std::unique_ptr<T> dying = std::move(slot.item);
    ++slot.generation;
    freeSlots_.push_back(id.index);
    dying.reset();
  }

  // Like free for handles (they read as absent at once), but the item lives on until releaseRetired,
  // so that lists still pointing at it can be cleaned in one pass instead of one erase per item.
  void retire(Id id) {
    if (!get(id)) return;
    Slot& slot = slots_[id.index];
    retired_.push_back(std::move(slot.item));
    ++slot.generation;
    freeSlots_.push_back(id.index);
  }
  size_t retiredCount() const { return retired_.size(); }
  // Destroys the retired items, in the order they were retired.
  void releaseRetired() {
    for (std::unique_ptr<T>& item : retired_) item.reset();
    retired_.clear();
  }

 private:
  struct Slot {
    std::unique_ptr<T> item;
    uint32_t generation = 0;
  };
  uint32_t serial_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<std::unique_ptr<T>> retired_;
};

}  // namespace orchard
