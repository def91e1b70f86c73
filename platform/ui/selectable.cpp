/*
 * Keeps the pressed and selected flags and reports their changes to subclass hooks, writing each
 * flag before its hook runs so that an override already reads the new state.
 */
#include "platform/ui/selectable.hpp"

namespace orchard {

void Selectable::VisitFields(FieldVisitor& v) {
  v.field("interactable", interactable);
  v.field("blocksTaps", blocksTaps);
  v.field("normalColor", normalColor);
  v.field("pressedColor", pressedColor);
  v.field("disabledColor", disabledColor);
}

void Selectable::PointerPressed(Vec2 local) {
  pressed_ = true;
  OnPress(local);
}

void Selectable::PointerReleased(bool over, bool cancelled) {
  // A release with no press before it reaches no hook.
  if (!pressed_) return;
  pressed_ = false;
  OnRelease(over, cancelled);
}

void Selectable::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  OnSelectChanged(selected);
}

}  // namespace orchard
