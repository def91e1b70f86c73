#include "server/board/level_count_tree.hpp"

namespace orchard::server {
namespace {

// Tree indexes run from 1 to 2^31: level L sits at index L + 1.
constexpr std::uint64_t kSize = std::uint64_t{1} << 31;

}  // namespace

void LevelCountTree::Add(std::int32_t level, std::int64_t delta) {
  for (std::uint64_t i = static_cast<std::uint64_t>(level) + 1; i <= kSize; i += i & (~i + 1)) {
    auto node = nodes_.find(static_cast<std::uint32_t>(i));
    if (node == nodes_.end()) {
      nodes_.emplace(static_cast<std::uint32_t>(i), delta);
    } else if ((node->second += delta) == 0) {
      nodes_.erase(node);  // keeps memory bounded by the levels actually held
    }
  }
  total_ += delta;
}

std::int64_t LevelCountTree::CountAbove(std::int32_t level) const {
  std::int64_t atOrBelow = 0;
  for (std::uint64_t i = static_cast<std::uint64_t>(level) + 1; i > 0; i &= i - 1) {
    auto node = nodes_.find(static_cast<std::uint32_t>(i));
    if (node != nodes_.end()) atOrBelow += node->second;
  }
  return total_ - atOrBelow;
}

}  // namespace orchard::server
