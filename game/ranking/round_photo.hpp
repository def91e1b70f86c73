#pragma once
// A player's photo as the avatar cells show it. The built-in avatars are drawn as a disc with a dark outline
// inside their square; a square photo in the same cell would overhang the frame. The cells show a photo's
// lower-left square of at most `side` pixels (the part a photo sprite has always shown), cut to that disc
// with the same outline and a soft one-pixel edge. Only what is shown is cut: the photo kept and uploaded
// stays square.

#include "platform/image/image.hpp"

namespace orchard {

// The outline of the built-in avatars' disc.
inline constexpr Rgba kAvatarOutline{0x3b, 0x24, 0x33, 0xff};

Image RoundPhoto(const Image& photo, int side);

}  // namespace orchard
