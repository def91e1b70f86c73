#pragma once
// Animation reads and writes component fields only through the component's field reflection
// (VisitFields), so any reflected field of any module's component can be animated without this module
// knowing the component. Only top-level fields that scene files may set (not flagged NoFile) count.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.hpp"

namespace orchard {

class Component;

enum class FieldKind { Missing, Bool, Int, Float, Color, Vec2, Vec3, Asset, NotAnimatable };

struct FieldInfo {
  FieldKind kind = FieldKind::Missing;
  std::string assetKind;  // for Asset: the kind the field holds ("sprite")
};

// The kind of `component`'s field named `name`.
FieldInfo ProbeField(Component& component, std::string_view name);

// Whether a curve may write `channel` (0 for the whole field) of a field of this kind: bool, integer,
// float and asset fields whole; colours by r, g, b, a; vectors by x, y (and z).
bool TakesChannel(FieldKind kind, char channel);

// One value to write: a number for bool (above 0.5 is true), integer (rounded), float and one channel
// of a colour or vector field (`channel` 'r' 'g' 'b' 'a' 'x' 'y' 'z'), or an asset of the field's kind.
struct FieldWrite {
  std::string_view field;
  char channel = 0;
  float number = 0;
  const AssetRefBase* asset = nullptr;
};

// Writes every value of `writes` into `component` in one reflection pass.
void WriteFields(Component& component, const std::vector<FieldWrite>& writes);

}  // namespace orchard
