/*
 * Presses and releases last one frame while held state persists, so a press and release within the
 * same frame leave both pointerDown_ and pointerUp_ set.
 */
#include "platform/input/input_state.hpp"

namespace orchard {

void InputState::BeginFrame() {
  pointerDown_ = false;
  pointerUp_ = false;
  keysDown_.clear();
  text_.clear();
  edits_.clear();
}

void InputState::PressPointer(Vec2 position) {
  position_ = position;
  pointerDown_ = true;
  pointerHeld_ = true;
}

void InputState::ReleasePointer(Vec2 position) {
  if (!pointerHeld_) return;
  position_ = position;
  pointerHeld_ = false;
  pointerUp_ = true;
}

void InputState::PressKey(Key key) {
  keysDown_.insert(key);
  keysHeld_.insert(key);
}

}  // namespace orchard
