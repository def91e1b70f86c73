/*
 * Turns a sorting layer's name into its index in a back-to-front table, by exact, case-sensitive
 * match.
 */
#include "platform/render/sorting.hpp"

#include <array>

namespace orchard {

int SortingLayerRank(std::string_view layerName) {
  static constexpr std::array<std::string_view, 5> kLayers{"Background", "Default", "Foreground", "Effects", "UI"};
  for (size_t rank = 0; rank < kLayers.size(); ++rank)
    if (kLayers[rank] == layerName) return static_cast<int>(rank);
  // The index of "Default"; it has to follow if the table is reordered.
  return 1;
}

}  // namespace orchard
