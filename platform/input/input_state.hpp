#pragma once
// The input of one frame: the primary pointer, keys and text typed. A service
// (runtime.services().get<InputState>()); the window (presenter) or the input-script player writes it
// in the input phase of the frame, components read it in their callbacks.
//
// Pointer positions are pixels of the reference 1080x1920 portrait screen, origin at the top-left
// corner, y growing downwards (the pixel rows of a screenshot); the window converts from its own size.
// "This frame" means since the last BeginFrame, which the app loop calls at the start of the input
// phase: presses, releases, keys down, text and edits are cleared there; held state, position and the
// composition are kept.

#include <set>
#include <string>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"
#include "platform/input/key.hpp"

namespace orchard {

class InputState {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;
  // The centre of the play area: where a tap with no point lands.
  static constexpr Vec2 kScreenCentre{kReferenceWidth / 2, kReferenceHeight / 2};

  // Starts a new frame of input (see above).
  void BeginFrame();

  // --- writers (presenter, script player) ---
  // A press of the primary pointer at `position`; pressing while held counts as a new press.
  void PressPointer(Vec2 position);
  // Ends a press at `position`; does nothing when the pointer is not held.
  void ReleasePointer(Vec2 position);
  void MovePointer(Vec2 position) { position_ = position; }
  void PressKey(Key key);
  void ReleaseKey(Key key) { keysHeld_.erase(key); }
  // The UI acted on the key this frame (moved the focus, clicked the focused element): the game's readers
  // after it no longer see it go down, so Space on a focused button throws no knife.
  void TakeKey(Key key) { keysDown_.erase(key); }
  // Text typed this frame (UTF-8, as the keyboard or input method delivered it).
  void AddText(std::string text) { text_.push_back(std::move(text)); }
  // An edit of the text field by the page's own text entry (the browser): the last `erase` characters
  // removed, then `insert` added. Edits apply in the order they came.
  struct TextEdit {
    int erase = 0;
    std::string insert;
  };
  void AddEdit(TextEdit edit) { edits_.push_back(std::move(edit)); }
  // The text an input method is composing, shown in the field until it is committed (as typed text) or
  // dropped; empty when none is under way. Held across frames until changed.
  void SetComposition(std::string composing) { composition_ = std::move(composing); }
  // The selected user-interface element (the UI module keeps it: set on a press over a selectable
  // element, kept until a press elsewhere); absent when none.
  void SetSelected(ObjectRef element) { selected_ = element; }

  // --- readers (components) ---
  // A press of the primary pointer began this frame.
  bool pointerDown() const { return pointerDown_; }
  // A press of the primary pointer ended this frame.
  bool pointerUp() const { return pointerUp_; }
  bool pointerHeld() const { return pointerHeld_; }
  // Where the pointer was last seen (see above for the units).
  Vec2 pointerPosition() const { return position_; }
  // The key went down this frame.
  bool keyDown(Key key) const { return keysDown_.count(key) != 0; }
  bool keyHeld(Key key) const { return keysHeld_.count(key) != 0; }
  const std::vector<std::string>& textInput() const { return text_; }
  const std::vector<TextEdit>& textEdits() const { return edits_; }
  const std::string& composition() const { return composition_; }
  // The selected element, or an absent reference (also once that object is destroyed).
  ObjectRef selected() const { return selected_; }

 private:
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool pointerHeld_ = false;
  Vec2 position_ = kScreenCentre;
  std::set<Key> keysDown_;
  std::set<Key> keysHeld_;
  std::vector<std::string> text_;
  std::vector<TextEdit> edits_;
  std::string composition_;
  ObjectRef selected_;
};

}  // namespace orchard
