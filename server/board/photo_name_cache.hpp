// Photo names of the players replies listed lately, by player index: bands list the same top players
// again and again, and a name costs an HMAC to make. One flat array probed linearly, so a name already
// made is one read away; emptied when half full, and by the board whenever an index changes owner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/photo_names.hpp"

namespace orchard::server {

class PhotoNameCache {
 public:
  // The photo name of player `index`, from `make(index)` when not held.
  template <typename Make>
  std::string_view Get(std::uint32_t index, const Make& make) {
    if (slots_.empty()) slots_.resize(kSlots);
    std::size_t slot = (index * std::uint64_t{0x9E3779B97F4A7C15}) >> (64 - kSlotBits);
    for (; slots_[slot].index != kEmpty; slot = (slot + 1) & (kSlots - 1)) {
      if (slots_[slot].index == index) return {slots_[slot].text.data(), kPhotoNameLength};
    }
    if (held_ == kSlots / 2) {
      Clear();
      return Get(index, make);
    }
    const std::string name = make(index);
    Slot& fresh = slots_[slot];
    name.copy(fresh.text.data(), kPhotoNameLength);
    fresh.index = index;
    ++held_;
    return {fresh.text.data(), kPhotoNameLength};
  }

  void Clear() {
    slots_.clear();
    held_ = 0;
  }

 private:
  static constexpr unsigned kSlotBits = 13;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    std::uint32_t index = kEmpty;
    std::array<char, kPhotoNameLength> text;
  };

  std::vector<Slot> slots_;  // made on first use
  std::size_t held_ = 0;
};

}  // namespace orchard::server
