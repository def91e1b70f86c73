#pragma once
// Draws the shown UI over the world (the FrameOverlay service): per object of the UI list, its outline
// copies, then its graphics in component order (tinted by the state colour of a selectable on the same
// object), then an input field's caret; last, over all of it, the keyboard focus's ring (focus_ring.hpp).

#include "platform/render/frame_builder.hpp"

namespace orchard {

class UiOverlay final : public FrameOverlay {
 public:
  void AppendOverlay(Runtime& runtime, DrawList& list) override;
};

}  // namespace orchard
