#pragma once
// Sorting of world renderers: by sorting layer (back to front "Background", "Default", "Foreground",
// "Effects", "UI"; an unknown name sorts as "Default"), then by order in layer, then by creation
// (older first). The UI of canvases is drawn over all of them.

#include <cstdint>
#include <string>
#include <string_view>

namespace orchard {

int SortingLayerRank(std::string_view layerName);

struct SortingKey {
  int layer = 0;
  int32_t order = 0;
  friend auto operator<=>(const SortingKey&, const SortingKey&) = default;
};

}  // namespace orchard
