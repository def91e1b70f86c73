#pragma once
// Fields as JSON, for trace dumps: the reflected fields of a component or a plain record become a JSON
// object keyed by field name (NoDump fields left out). Objects and components appear as their object
// path (null when absent), assets as their path, colours and vectors as arrays, curves as arrays of
// [time, value, inTangent, outTangent].

#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"

namespace orchard {

nlohmann::json DumpFields(Component& component);
nlohmann::json DumpFields(RecordAccess& record);

template <FieldRecord R>
nlohmann::json DumpFields(R& record) {
  RecordOf<R> access(record);
  return DumpFields(static_cast<RecordAccess&>(access));
}

}  // namespace orchard
