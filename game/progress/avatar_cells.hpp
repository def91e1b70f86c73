#pragma once
// The row of built-in avatar cells of the avatar choice: the container's first child (the upload cell)
// is cloned once per built-in avatar, as the last child, showing that avatar; each clone's
// "AvatarChoose" component gets typeAvatar 0 (Choose) and indexAvatar n, counting from 1.

#include <vector>

#include "platform/core/assets.hpp"
#include "platform/core/handles.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class Component;

// Does nothing when `container` is absent (a screen without the avatar choice); a container without a
// template cell is reported as `owner`'s fault.
void BuildAvatarCells(Component& owner, ObjectRef container, const std::vector<AssetRef<Sprite>>& avatars);

}  // namespace orchard
