#pragma once
// The places the button handlers reach: those of a knife shop entry, relative to the entry (see button_manager.hpp), and
// the parse of its name as a knife number.

#include <cstdint>
#include <optional>
#include <string>

namespace orchard {

class Transform;

// The child `index` of the entry's ancestor `levels` up; nullptr when the tree is shorter.
Transform* ShopPlace(const Transform& entry, int levels, int index);
// The knife preview of the shop (the fourth ancestor's child 2).
Transform* ShopPreview(const Transform& entry);
// Plays the audio source of the object at `place`, if it has one.
void PlaySoundAt(const Transform* place);
// A knife number written in decimal; nothing for any other text.
std::optional<int32_t> ParseKnifeNumber(const std::string& name);

}  // namespace orchard
