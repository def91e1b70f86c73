#pragma once
// What one curve of a clip animates on the object it is bound to, parsed from the text a clip file
// gives: "position.x|y|z", "rotation.x|y|z" (local Euler degrees), "scale.x|y|z" (local), "active"
// (the object's own active flag), or a reflected field of a component on that object:
// "<ComponentType>.<field>" for bool, integer, float and asset-reference fields, and
// "<ComponentType>.<field>.<channel>" for one channel of a colour (r, g, b, a) or vector (x, y, z).

#include <string>
#include <string_view>

namespace orchard {

struct AnimatedProperty {
  enum class Kind { Position, Rotation, Scale, Active, Field };

  Kind kind = Kind::Field;
  int axis = 0;               // Position, Rotation, Scale: 0, 1, 2 for x, y, z
  std::string componentType;  // Field: the registered component type name
  std::string field;          // Field: the reflected field name
  char channel = 0;           // Field: 'r' 'g' 'b' 'a' 'x' 'y' 'z', or 0 for the whole field

  // Throws std::invalid_argument saying what is wrong with `text`.
  static AnimatedProperty Parse(std::string_view text);

  bool isTransform() const { return kind == Kind::Position || kind == Kind::Rotation || kind == Kind::Scale; }
};

}  // namespace orchard
