/*
 * Computes the reduced size of a photo and scales it, preferring the run's renderer and falling
 * back to the CPU.
 */
#include "game/ranking/avatar_resize.hpp"

#include "platform/core/runtime.hpp"
#include "platform/image/resample.hpp"

namespace orchard {

// Multiplying before dividing keeps the ratio in integers: 300 × 200 gives 300 * 128 / 200 = 192
// by 128. A square takes the second return and becomes 128 × 128.
AvatarSize ScaledAvatarSize(int width, int height) {
  if (height < width) return {width * kAvatarShortSide / height, kAvatarShortSide};
  return {kAvatarShortSide, height * kAvatarShortSide / width};
}

Image ScaleAvatar(Runtime& runtime, const Image& source) {
  if (source.empty()) throw ImageError("the photo is empty");
  const AvatarSize size = ScaledAvatarSize(source.width(), source.height());
  if (AvatarScaler* scaler = runtime.services().get<AvatarScaler>())
    if (std::optional<Image> scaled = scaler->Scale(source, size.width, size.height)) return std::move(*scaled);
  return ResizeBilinear(source, size.width, size.height);
}

}  // namespace orchard
