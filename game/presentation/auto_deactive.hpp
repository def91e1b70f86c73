#pragma once
// Hides its own object timeDeactive seconds after each time it is shown (the miss and bomb flash: the
// caller writes the message into textShow, then shows the object). Showing it again while it is shown
// is no new showing, so the time is not restarted.

#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"

namespace orchard {

class Text;

class AutoDeactive : public Component {
 public:
  float timeDeactive = 0.3f;
  ComponentRef<Text> textShow;

  static void Methods(MethodTable<AutoDeactive>& m);
  void VisitFields(FieldVisitor& v) override;
  // Schedules "DeactiveMe" after timeDeactive.
  void OnEnable() override;
  // Makes its own object inactive.
  void DeactiveMe();
};

}  // namespace orchard
