#include "platform/ui/button.hpp"

#include <algorithm>

#include "platform/core/runtime.hpp"

namespace orchard {

void Button::VisitFields(FieldVisitor& v) {
  Selectable::VisitFields(v);
  v.field("onClick", onClick);
  v.field("pressedScale", pressedScale);
}

void Button::Awake() {
  // Bad argument kinds are scene errors: say so at load, not at the first click.
  for (const ButtonBinding& binding : onClick)
    runtime().RunGuarded(*this, "onClick", [&] { binding.Argument(); });
}

void Button::Update() {
  constexpr float kPressSeconds = 0.06f;
  float step = runtime().time().deltaTime() / kPressSeconds;
  pressAmount_ = std::clamp(pressAmount_ + (isPressed() ? step : -step), 0.0f, 1.0f);
}

void Button::OnRelease(bool over, bool cancelled) {
  if (over && !cancelled && interactable) Click();
}

void Button::Click() {
  // A handler may change the list (or destroy the button): run the handlers as they were at the click.
  std::vector<ButtonBinding> handlers = onClick;
  for (const ButtonBinding& binding : handlers)
    runtime().RunGuarded(*this, "onClick " + binding.component + "." + binding.method, [&] { binding.Call(); });
}

}  // namespace orchard
