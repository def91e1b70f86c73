#pragma once
// A button: pressing shrinks it (and everything below it) to pressedScale over 0.06 s and releasing grows it
// back; a release over the button it was pressed on, while interactable, is a click, which calls its onClick
// handlers in order (each guarded: a failing handler is logged with the button's path and the next one runs).

#include <vector>

#include "platform/ui/button_binding.hpp"
#include "platform/ui/selectable.hpp"

namespace orchard {

class Button : public Selectable {
 public:
  std::vector<ButtonBinding> onClick;
  float pressedScale = 0.92f;

  static void Methods(MethodTable<Button>& m) { m.add("Click", &Button::Click); }
  void VisitFields(FieldVisitor& v) override;

  // Runs the handlers (what a click does), interactable or not.
  void Click();
  // The size it is drawn at now, 1 at rest.
  float drawScale() const { return 1 - (1 - pressedScale) * pressAmount_; }

  void Awake() override;
  void Update() override;

 protected:
  void OnRelease(bool over, bool cancelled) override;

 private:
  float pressAmount_ = 0;
};

}  // namespace orchard
