#pragma once
// Turns the scene into a DrawList and keeps the renderers' visibility: the part of drawing that needs no GPU.

#include "platform/render/draw_list.hpp"

namespace orchard {

class Runtime;
class Scene;

// What is drawn over the sorted world renderers (the UI module adds its canvases as this service).
class FrameOverlay {
 public:
  virtual ~FrameOverlay() = default;
  virtual void AppendOverlay(Runtime& runtime, DrawList& list) = 0;
};

// Sets every SpriteRenderer's isVisible from the main camera's view now. Run once a frame, after the
// frame's updates, so the next frame reads it.
void UpdateVisibility(const Scene& scene);

// The main camera's view, the sprite renderers and particle systems that are active, enabled and in view,
// sorted (see sorting.hpp), then the FrameOverlay service's items when there is one.
DrawList BuildFrame(Runtime& runtime);

}  // namespace orchard
