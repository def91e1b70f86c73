#pragma once
// The scaling of a picked photo: its shorter side becomes 128 pixels, the longer one keeps the ratio by
// integer division (1000 × 500 → 256 × 128, 129 × 128 stays, 100 × 50 is enlarged to 256 × 128). The
// picture is drawn bilinearly into a render target of that size and read back when the run has a
// renderer (the AvatarScaler service); otherwise it is scaled on the CPU with the same sampling.

#include <optional>

#include "platform/image/image.hpp"

namespace orchard {

class Runtime;

inline constexpr int kAvatarShortSide = 128;

struct AvatarSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const AvatarSize&, const AvatarSize&) = default;
};

// The scaled size of a width × height picture (both at least 1).
AvatarSize ScaledAvatarSize(int width, int height);

// Draws a picture stretched over a render target and reads it back (FrameRenderer::RenderScaled);
// nothing when the run has no renderer at the moment.
class AvatarScaler {
 public:
  virtual ~AvatarScaler() = default;
  virtual std::optional<Image> Scale(const Image& picture, int width, int height) = 0;
};

// `source` at ScaledAvatarSize. Throws (ImageError, RenderError) for an empty source or a failed target.
Image ScaleAvatar(Runtime& runtime, const Image& source);

}  // namespace orchard
