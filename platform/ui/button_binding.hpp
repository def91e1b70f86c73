#pragma once
// A click handler bound in scene data: the component (by its object and registered type name) and the
// method to call, with at most one argument. In a scene file:
//     {"target": "Canvas/GameOver/NoThanks", "component": "ButtonManager", "method": "NoThanksClick",
//      "argument": "object", "objectArgument": "Canvas/GameOver"}
// `argument` is "none" (the default), "text", "int", "float" or "object", and says which of textArgument,
// intArgument, floatArgument and objectArgument is passed.

#include <cstdint>
#include <string>

#include "platform/core/component_registry.hpp"
#include "platform/core/fields.hpp"

namespace orchard {


struct ButtonBinding {
  ObjectRef target;
  std::string component;
  std::string method;
  std::string argument = "none";
  std::string textArgument;
  int32_t intArgument = 0;
  float floatArgument = 0;
  ObjectRef objectArgument;

  void VisitFields(FieldVisitor& v) {
    v.field("target", target);
    v.field("component", component);
    v.field("method", method);
    v.field("argument", argument);
    v.field("textArgument", textArgument);
    v.field("intArgument", intArgument);
    v.field("floatArgument", floatArgument);
    v.field("objectArgument", objectArgument);
  }

  // The argument to pass. Throws std::invalid_argument for an unknown `argument` name.
  MethodArg Argument() const;
  // Finds the component and calls the method. Throws std::runtime_error saying what is missing: the target
  // object, a component of that type on it, or the method (or an argument it does not take).
  void Call() const;
};

}  // namespace orchard
