#pragma once
// Pointer and keyboard events for the UI, run once a frame in the UI phase (after input, before physics
// and the game's updates), and the two queries the game asks:
//  - selected(): the selected element. A press that hits an interactable button, slider or input field
//    (front to back: what is drawn on top is hit first; a widget hit passes the press to the nearest
//    selectable above it in the tree) selects it; it stays selected until a press elsewhere, or until it
//    is hidden, disabled or destroyed. Mirrored into InputState::selected().
//  - pressBeganOverUi(): the latest press hit a shown UI element that blocks taps (a panel or a button).
// A click fires on release over the element that was pressed, unless the press turned into a scroll.
// Typed text and Backspace/Return go to a selected input field.
//
// The keyboard focus (focused()): none, and not drawn, until a navigation key (Tab, Shift+Tab, an arrow)
// goes down; from then it rests on a reachable element, one that is shown, interactable and hit by a press
// at its centre (so a panel's backdrop keeps it off what lies behind the panel), in the order of
// focus_order.hpp. Return or Space clicks the focused element as a press and release on it would. When the
// focused element is covered (a panel opened over it), the focus moves to the first reachable element and
// comes back when that element is reachable again (the panel closed). A pointer press, or a click by path,
// drops it. While an input field is being edited the keys are the field's.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/focus_order.hpp"
#include "platform/ui/ui_tree.hpp"

namespace orchard {

class InputState;
class Runtime;
class ScrollList;
class Selectable;

class UiEvents {
 public:
  explicit UiEvents(Runtime& runtime) : runtime_(runtime) {}

  // Handles this frame's input (see above).
  void Process(InputState& input);

  ObjectRef selected() const;
  // The element with the keyboard focus; nullptr while none is shown.
  Selectable* focused() const;
  bool pressBeganOverUi() const { return pressBeganOverUi_; }
  // A selected element takes typed text (the window then turns on text input and the input method).
  bool wantsText() const;
  // The text of the selected input field ("" when none), where a page's own text entry starts.
  std::string editedText() const;
  // Counts the presses on text-taking elements, selected already or not: each asks for the phone's
  // keyboard again (it may have been put away meanwhile).
  int textTaps() const { return textTaps_; }

  struct Hit {
    UiNode node;                     // the front-most widget under the point
    Selectable* selectable = nullptr;  // interactable or not
    ScrollList* scroll = nullptr;
    bool blocksTaps = false;
  };
  // What a press at `reference` (reference-screen pixels) would hit now.
  std::optional<Hit> HitTest(Vec2 reference) const;

  // A press and release on the element at `path` from the scene root: selects it and, for a button,
  // clicks it. Throws std::runtime_error naming the path when there is no shown object there, it is no
  // selectable element, or it is not interactable.
  void Click(const std::string& path);

 private:
  void press(Vec2 reference);
  void drag(Vec2 reference);
  void release(Vec2 reference);
  void select(Selectable* element);
  Selectable* selectedElement() const;
  void clickElement(Selectable& element);
  void navigate(InputState& input);
  void keepFocusReachable();
  void dropFocus();
  // The reachable elements (see above), in drawing order.
  std::vector<FocusStop> focusStops() const;
  bool reachable(Selectable& element) const;

  Runtime& runtime_;
  ComponentRefBase selected_;
  ComponentRefBase pressed_;
  ComponentRefBase scroll_;
  Vec2 pressStart_;
  Vec2 lastPointer_;
  bool dragging_ = false;
  bool pressBeganOverUi_ = false;
  int textTaps_ = 0;
  ComponentRefBase focused_;
  bool focusShown_ = false;
  // The focused elements that panels covered, the latest last.
  std::vector<ComponentRefBase> focusCovered_;
};

}  // namespace orchard
