#pragma once
// Parses a sprite asset path ("art/knives/knife_0.svg?pivot=0.5,0.3&ppu=100"; syntax in sprite.hpp).

#include <optional>
#include <string>

#include "platform/image/sprite_rect.hpp"

namespace orchard {

struct SpritePath {
  std::string file;                  // the picture, relative to the asset root
  std::optional<LowerLeftRect> rect;  // none: the whole picture
  Pivot pivot;
  float pixelsPerUnit = 100;
};

// Throws std::invalid_argument naming the path and the bad option.
SpritePath ParseSpritePath(const std::string& path);

}  // namespace orchard
