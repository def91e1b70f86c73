#pragma once
// Sprites: a named rectangle of a picture with a pivot and a pixels-per-unit scale. Everything about a
// sprite's size and pivot is known without a GPU; textures are made from the picture later, by the
// renderer, at the size the screen needs.
//
// Sprite asset paths (scene files, AssetLibrary::Load<Sprite>) name a picture file below the asset root and
// may add options after a '?', separated by '&':
//     art/knives/knife_0.svg?pivot=0.5,0.3&ppu=100
//     art/hud/life_full.svg?rect=0,0,64,128
//   rect=X,Y,W,H   pixels of the picture, origin at its lower-left corner (default: the whole picture)
//   pivot=X,Y      fractions of the sprite, (0,0) its lower-left corner (default 0.5,0.5)
//   ppu=N          pixels per world unit, N > 0 (default 100)
// SVG pictures count in the pixels their root element asks for; PNG and JPEG in their own pixels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/math.hpp"
#include "platform/image/image.hpp"
#include "platform/image/svg_drawing.hpp"
#include "platform/image/sprite_rect.hpp"

namespace orchard {

class AssetLibrary;

// The pixels sprites are cut from: an SVG drawing (rasterised at any scale) or a decoded picture.
class SpritePicture {
 public:
  // An SVG file is read for its size only; a PNG or JPEG file is decoded at once. Throws ImageError.
  static std::shared_ptr<SpritePicture> FromFile(const std::filesystem::path& file);
  static std::shared_ptr<SpritePicture> FromImage(Image image, std::string name);

  // The nominal size in pixels (what sprite rectangles count in).
  int width() const { return width_; }
  int height() const { return height_; }
  bool isVector() const { return !file_.empty(); }
  const std::string& name() const { return name_; }
  // Unique for the life of the process; the renderer keys its textures on it.
  uint64_t id() const { return id_; }

  // The pixels at `scale` × the nominal size: an SVG is rasterised at that size (at least 1 × 1); a decoded
  // picture returns its own pixels whatever the scale. Throws ImageError.
  Image Pixels(float scale) const;
  // A vector picture's rasterisation at `scale`, to draw band by band (see Pixels). The drawing is parsed the
  // first time it is asked for and kept. Throws ImageError, and std::logic_error for a decoded picture.
  std::unique_ptr<SvgRaster> StartRaster(float scale) const;

 private:
  SpritePicture(std::string name, int width, int height);

  std::string name_;
  std::filesystem::path file_;
  Image raster_;
  mutable std::shared_ptr<const SvgDrawing> drawing_;
  int width_ = 0;
  int height_ = 0;
  uint64_t id_ = 0;
};

class Sprite {
 public:
  static constexpr const char* assetKind = "sprite";

  // Throws ImageError when the rectangle leaves the picture or is empty, or ppu is not positive.
  Sprite(std::string name, std::shared_ptr<const SpritePicture> picture, LowerLeftRect rect, Pivot pivot,
         float pixelsPerUnit);
  // The whole picture, pivot at the centre.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<const SpritePicture> picture, float pixelsPerUnit = 100);

  const std::string& name() const { return name_; }
  const std::shared_ptr<const SpritePicture>& picture() const { return picture_; }
  const LowerLeftRect& rect() const { return rect_; }
  Pivot pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The rectangle in the picture's top-down pixel convention.
  const PixelRect& pixels() const { return pixels_; }

  // Size in world units.
  Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
  // Corners in the object's local units, pivot at (0, 0).
  Vec2 localMin() const { return {-pivot_.x * size().x, -pivot_.y * size().y}; }
  Vec2 localMax() const { return {(1 - pivot_.x) * size().x, (1 - pivot_.y) * size().y}; }

 private:
  std::string name_;
  std::shared_ptr<const SpritePicture> picture_;
  LowerLeftRect rect_;
  Pivot pivot_;
  float pixelsPerUnit_;
  PixelRect pixels_;
};

// Registers the loader of sprite assets (the path syntax above) with the library.
void RegisterSpriteLoader(AssetLibrary& assets);

}  // namespace orchard
