/*
 * Switches the object off through a timed call that each enabling starts; the call goes by name,
 * so the string in Invoke must match the one registered in Methods.
 */
#include "game/presentation/auto_deactive.hpp"

#include "platform/core/runtime.hpp"
#include "platform/ui/text.hpp"

namespace orchard {

void AutoDeactive::Methods(MethodTable<AutoDeactive>& m) { m.add("DeactiveMe", &AutoDeactive::DeactiveMe); }

void AutoDeactive::VisitFields(FieldVisitor& v) {
  v.field("timeDeactive", timeDeactive);
  v.field("textShow", textShow);
}

void AutoDeactive::OnEnable() { Invoke("DeactiveMe", timeDeactive); }

void AutoDeactive::DeactiveMe() { gameObject().SetActive(false); }

}  // namespace orchard
