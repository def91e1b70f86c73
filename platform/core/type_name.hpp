#pragma once
// Readable C++ class names for error messages ("game::KnifeScript", not a mangled symbol).

#include <string>
#include <typeinfo>

namespace orchard {

std::string TypeName(const std::type_info& type);

}  // namespace orchard
