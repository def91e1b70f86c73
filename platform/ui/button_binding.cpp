/*
 * Turns a click handler stored as data into a method call: Argument picks the value that the kind
 * names, and Call looks up the component by type name at each call.
 */
#include "platform/ui/button_binding.hpp"

#include <stdexcept>

#include "platform/core/game_object.hpp"

namespace orchard {

MethodArg ButtonBinding::Argument() const {
  if (argument == "none") return {};
  if (argument == "text") return textArgument;
  if (argument == "int") return intArgument;
  if (argument == "float") return floatArgument;
  if (argument == "object") return objectArgument;
  throw std::invalid_argument("click handler " + component + "." + method + ": unknown argument kind \"" + argument +
                              "\" (none, text, int, float, object)");
}

void ButtonBinding::Call() const {
  // Taken first, so an unknown kind throws before the target is looked at.
  MethodArg arg = Argument();
  GameObject* object = target.get();
  if (!object) throw std::runtime_error("click handler " + component + "." + method + ": its target object is gone");
  for (Component* candidate : object->components()) {
    // The first live component of that name gets the call. Returning straight after it means the
    // loop never continues over a list the method may have changed.
    if (candidate->markedForDestroy() || candidate->type().name() != component) continue;
    candidate->type().Call(*candidate, method, arg);
    return;
  }
  throw std::runtime_error("click handler " + component + "." + method + ": " + object->path() + " has no " +
                           component);
}

}  // namespace orchard
