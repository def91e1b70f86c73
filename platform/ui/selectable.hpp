#pragma once
// The base of UI elements a player presses: buttons, sliders and input fields. A press that hits the
// element (or a widget below it in the tree) makes it the pressed and the selected element when it is
// interactable; it stays selected until a press elsewhere (see UiEvents). Its own object's graphics take
// the state colour: normalColor, pressedColor while pressed, disabledColor when not interactable.

#include <string>

#include "platform/core/component.hpp"
#include "platform/input/key.hpp"

namespace orchard {

class Selectable : public Component {
 public:
  bool interactable = true;
  bool blocksTaps = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void VisitFields(FieldVisitor& v) override;

  bool isPressed() const { return pressed_; }
  bool isSelected() const { return selected_; }
  Color stateColor() const { return !interactable ? disabledColor : pressed_ ? pressedColor : normalColor; }

  // Called by UiEvents. `local` is the pointer in the element's local units (reference pixels).
  void PointerPressed(Vec2 local);
  void PointerDragged(Vec2 local) { OnDrag(local); }
  // `over`: released over this element; `cancelled`: the press turned into a scroll.
  void PointerReleased(bool over, bool cancelled);
  void SetSelected(bool selected);
  // Whether the element takes typed text while selected (input fields).
  virtual bool takesText() const { return false; }
  // The text it holds for editing ("" when it takes none), where a page's own text entry starts.
  virtual std::string editedText() const { return {}; }
  virtual void OnText(const std::string& /*text*/) {}
  virtual void OnKey(Key /*key*/) {}
  // The text an input method is composing now (empty: none); shown, not yet taken.
  virtual void OnComposition(const std::string& /*composing*/) {}

 protected:
  virtual void OnPress(Vec2 /*local*/) {}
  virtual void OnDrag(Vec2 /*local*/) {}
  virtual void OnRelease(bool /*over*/, bool /*cancelled*/) {}
  virtual void OnSelectChanged(bool /*selected*/) {}

 private:
  bool pressed_ = false;
  bool selected_ = false;
};

}  // namespace orchard
