// Keys (device ids) to 32-bit indices in one array of slots: open addressing with linear probing, so a
// board of millions of players pays 4 bytes a slot instead of a heap node each. The table holds only the
// indices; `keyOf(index)` gives the key an index stands for (the caller keeps keys, in a StringArena).
// Removal shifts the entries that follow back into the gap, so no tombstones pile up under churn.
// A slot keeps 4 bits of its key's hash above the index, so a probe past another key rarely has to read it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace orchard::server {

template <typename Hash = std::hash<std::string_view>>
class IndexTable {
 public:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  // Indices go up to this (the slot's top bits hold the hash's).
  static constexpr std::uint32_t kMaxIndex = (std::uint32_t{1} << 28) - 2;

  // Room for `count` keys without growing.
  template <typename KeyOf>
  void Reserve(std::size_t count, const KeyOf& keyOf) {
    const std::size_t capacity = std::max(kMinCapacity, count + (count + 2) / 3);
    if (capacity > slots_.size()) Rehash(capacity, keyOf);
  }

  // The index of `key`, or kNone.
  template <typename KeyOf>
  std::uint32_t Find(std::string_view key, const KeyOf& keyOf) const {
    if (slots_.empty()) return kNone;
    const std::size_t hash = Hash{}(key);
    const std::uint32_t tag = Tag(hash);
    for (std::size_t slot = Home(hash);; slot = Next(slot)) {
      const std::uint32_t entry = slots_[slot];
      if (entry == kNone) return kNone;
      if ((entry & kTagMask) == tag && keyOf(entry & kIndexMask) == key) return entry & kIndexMask;
    }
  }

  // Asks for the slot `key` starts probing at, ahead of a Find or Insert that will follow soon.
  void Prefetch(std::string_view key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Hash{}(key))]);
  }

  // Adds `key` (not in the table) for `index` (at most kMaxIndex).
  template <typename KeyOf>
  void Insert(std::string_view key, std::uint32_t index, const KeyOf& keyOf) {
    if (!Fits(size_ + 1, slots_.size())) Rehash(slots_.empty() ? kMinCapacity : slots_.size() * 2, keyOf);
    Place(key, index);
    ++size_;
  }

  // Takes `key` out; nothing when it is not in the table.
  template <typename KeyOf>
  void Erase(std::string_view key, const KeyOf& keyOf) {
    if (slots_.empty()) return;
    const std::size_t hash = Hash{}(key);
    std::size_t gap = Home(hash);
    for (;; gap = Next(gap)) {
      const std::uint32_t entry = slots_[gap];
      if (entry == kNone) return;
      if ((entry & kTagMask) == Tag(hash) && keyOf(entry & kIndexMask) == key) break;
    }
    // Each later entry of the run moves into the gap unless its home lies after the gap, up to itself.
    for (std::size_t slot = Next(gap); slots_[slot] != kNone; slot = Next(slot)) {
      const std::size_t home = Home(Hash{}(keyOf(slots_[slot] & kIndexMask)));
      const bool homeInGapToSlot = gap <= slot ? (gap < home && home <= slot) : (gap < home || home <= slot);
      if (homeInGapToSlot) continue;
      slots_[gap] = slots_[slot];
      gap = slot;
    }
    slots_[gap] = kNone;
    --size_;
  }

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return slots_.size(); }
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    size_ = 0;
  }

 private:
  static constexpr std::size_t kMinCapacity = 16;
  static constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << 28) - 1;
  static constexpr std::uint32_t kTagMask = ~kIndexMask;
  // The hash's low bits: the slot comes from its high ones.
  static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash & 0xF) << 28; }
  // At most 3 keys in 4 slots: a miss (an insert) probes about 8 slots at worst, and a slot costs at most
  // 11 bytes a key (5.3 once reserved).
  static bool Fits(std::size_t count, std::size_t capacity) { return count * 4 <= capacity * 3; }

  // Any number of slots, not only powers of two, so a reserved table is no larger than it must be: the
  // hash scaled to the slot count.
  std::size_t Home(std::size_t hash) const {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * slots_.size()) >> 64);
  }
  std::size_t Next(std::size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

  void Place(std::string_view key, std::uint32_t index) {
    const std::size_t hash = Hash{}(key);
    std::size_t slot = Home(hash);
    while (slots_[slot] != kNone) slot = Next(slot);
    slots_[slot] = Tag(hash) | index;
  }

  template <typename KeyOf>
  void Rehash(std::size_t capacity, const KeyOf& keyOf) {
    std::vector<std::uint32_t> old(capacity, kNone);
    old.swap(slots_);
    for (std::uint32_t entry : old) {
      if (entry != kNone) Place(keyOf(entry & kIndexMask), entry & kIndexMask);
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t size_ = 0;
};

}  // namespace orchard::server
