/*
 * Turns property text into an AnimatedProperty by splitting it at the dots and choosing by the
 * number of parts and the first word. The built-in names are tried first, and what is left with
 * two or three parts becomes a component field, whose names are not checked here. Rejected text
 * throws std::invalid_argument quoting the whole property.
 */
#include "platform/anim/animated_property.hpp"

#include <stdexcept>
#include <vector>

namespace orchard {

namespace {

// The parts are views into `text` and must not outlive it. Empty parts are kept: "a..b" gives "a",
// "" and "b", and an empty text gives one empty part, which Parse then refuses.
std::vector<std::string_view> SplitDots(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

constexpr const char* kForms = "expected position.x, rotation.z, scale.y, active, Type.field or Type.field.r";

int AxisOf(std::string_view text, std::string_view axis) {
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  if (axis == "z") return 2;
  throw std::invalid_argument("property \"" + std::string(text) + "\": the axis is x, y or z");
}

}  // namespace

AnimatedProperty AnimatedProperty::Parse(std::string_view text) {
  std::vector<std::string_view> parts = SplitDots(text);
  for (std::string_view part : parts)
    if (part.empty())
      throw std::invalid_argument("property \"" + std::string(text) + "\": " + kForms);
  AnimatedProperty property;
  if (parts.size() == 1 && parts[0] == "active") {
    property.kind = Kind::Active;
    return property;
  }
  if (parts.size() == 2 && (parts[0] == "position" || parts[0] == "rotation" || parts[0] == "scale")) {
    property.kind = parts[0] == "position" ? Kind::Position : parts[0] == "rotation" ? Kind::Rotation : Kind::Scale;
    property.axis = AxisOf(text, parts[1]);
    return property;
  }
  if (parts.size() == 2 || parts.size() == 3) {
    property.componentType = parts[0];
    property.field = parts[1];
    if (parts.size() == 3) {
      // The length is tested first, so "rg" is refused and not judged by its first letter.
      if (parts[2].size() != 1 || std::string_view("rgbaxyz").find(parts[2][0]) == std::string_view::npos)
        throw std::invalid_argument("property \"" + std::string(text) +
                                    "\": the channel is r, g, b, a (colours) or x, y, z (vectors)");
      property.channel = parts[2][0];
    }
    return property;
  }
  // Reached by a single word other than "active" and by four or more parts.
  throw std::invalid_argument("property \"" + std::string(text) + "\": " + kForms);
}

}  // namespace orchard
