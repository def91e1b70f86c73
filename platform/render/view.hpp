#pragma once
// What the main camera shows: an axis-aligned rectangle of the world, always of portrait 9:16 shape (the
// window letterboxes anything else), and the mapping between it and the reference 1080 × 1920 screen.

#include "platform/core/math.hpp"

namespace orchard {

class Scene;

inline constexpr float kReferenceWidth = 1080;
inline constexpr float kReferenceHeight = 1920;
inline constexpr float kViewAspect = kReferenceWidth / kReferenceHeight;

struct WorldRect {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Overlaps(const WorldRect& other) const {
    return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
  }
  bool Contains(Vec2 point) const { return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top; }
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

struct View {
  WorldRect world;  // what the screen shows
  Color background{0.19f, 0.30f, 0.47f, 1};

  // A point of the reference screen (pixels, origin top-left, y down) in world units.
  Vec2 WorldFromReference(Vec2 reference) const;
};

// The view of the scene's main camera (the Camera on the object tagged "MainCamera"), or a camera of
// orthographic size 5 at the origin when there is none.
View MainView(const Scene& scene);

}  // namespace orchard
