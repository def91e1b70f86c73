// Counts players per level over the whole 32-bit level range without an upper bound known in advance:
// a Fenwick tree whose nodes live in a hash map, so memory follows the levels in use, and both a change
// and a "how many are above" question cost about 31 steps, whatever the size of the board.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace orchard::server {

class LevelCountTree {
 public:
  // Adds `delta` players (negative to remove) on `level` (0 or more).
  void Add(std::int32_t level, std::int64_t delta);
  // The number of players on a level strictly above `level`.
  std::int64_t CountAbove(std::int32_t level) const;
  std::int64_t Total() const { return total_; }

 private:
  std::unordered_map<std::uint32_t, std::int64_t> nodes_;
  std::int64_t total_ = 0;
};

}  // namespace orchard::server
