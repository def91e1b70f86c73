#pragma once
// The row of built-in avatar cells of the avatar choice: the container's first child (the upload cell)
// is cloned once per built-in avatar, as the last child, showing that avatar; each clone's
// "AvatarChoose" component gets typeAvatar 0 (Choose) and indexAvatar n, counting from 1.

#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

// Does nothing when `container` is absent; logs when it has no template cell.
void BuildAvatarCells(ObjectRef container, const std::vector<AssetRef<Sprite>>& avatars);

}  // namespace orchard
