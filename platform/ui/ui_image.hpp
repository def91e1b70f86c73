#pragma once
// The UI image widget ("Image" in scene files): a sprite stretched over its rectangle (a plain colour
// without a sprite), tinted. Filled images show only fillAmount of it, cut horizontally, vertically or as a
// radial sweep (fill.hpp). fillAmount is kept within 0..1: writes outside are clamped.

#include <cstdint>

#include "platform/core/assets.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/fill.hpp"
#include "platform/ui/graphic.hpp"

namespace orchard {

enum class ImageType : int32_t { Simple = 0, Filled = 1 };

class UiImage : public Graphic {
 public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int32_t fillOrigin = 0;
  bool fillClockwise = true;

  void VisitFields(FieldVisitor& v) override;

  float fillAmount() const;
  void SetFillAmount(float amount);

  void AppendTo(DrawList& list, const UiNode& node, Color color, Vec2 shift) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace orchard
