#pragma once
// Rectangles of a picture in the two conventions that meet here.
//
// The engine (scene data, sprite definitions) gives a sprite's rectangle in pixels with the origin at the
// picture's lower-left corner and y growing upward; a rectangle of the whole picture is (0, 0, width, height).
// Pictures are stored with rows top-down (image.hpp). ToTopDownRect converts the first into the second: the same
// pixels, addressed from the top-left corner with y growing downward. A sprite's pivot is given as fractions of
// the sprite in the engine's convention: (0, 0) its lower-left corner, (1, 1) its upper-right, (0.5, 0.5) its
// centre; values outside 0..1 put the pivot outside the sprite, which is allowed.

namespace orchard {

// Engine convention: origin at the lower-left corner of the picture, y up.
struct LowerLeftRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Storage convention: origin at the top-left corner of the picture, y down; row `y` is the rectangle's top row.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Pivot {
  float x = 0.5f;
  float y = 0.5f;
};

// A sprite's pixels and its pivot, ready for drawing: the pivot in pixels from the top-left corner of `pixels`,
// y down.
struct SpriteFrame {
  PixelRect pixels;
  float pivotX = 0;
  float pivotY = 0;
};

// Throws ImageError when the rectangle is empty or reaches outside a pictureWidth × pictureHeight picture.
PixelRect ToTopDownRect(const LowerLeftRect& rect, int pictureWidth, int pictureHeight);

// Throws ImageError as ToTopDownRect does, or when the pivot is not a finite number.
SpriteFrame MakeSpriteFrame(const LowerLeftRect& rect, Pivot pivot, int pictureWidth, int pictureHeight);

}  // namespace orchard
