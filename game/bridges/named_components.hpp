#pragma once
// Components reached by their registered type name, for calls into parts of the game whose classes
// this code does not include (they may be built later or elsewhere): found, then called by name.

#include <string_view>

namespace orchard {

class Component;
class GameObject;

// The first component of `object` registered as `typeName` and not marked for destruction; nullptr if none.
Component* ComponentNamed(const GameObject& object, std::string_view typeName);

}  // namespace orchard
