// Strict parsing of application/x-www-form-urlencoded bodies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orchard::server {

struct FormField {
  std::string name;
  std::string value;
};

// The decoded fields of a body, in body order. Throws RequestError (400) when a pair has no "=", when a "%"
// is not followed by two hex digits, or when a name occurs twice; the reason names the field and the byte
// offset. "+" decodes to a space. An empty body has no fields.
std::vector<FormField> ParseForm(std::string_view body);

// The value of the field `name`; throws RequestError (400) when it is absent or empty.
const std::string& RequireField(const std::vector<FormField>& fields, std::string_view name);

// The value of the field `name`, or nullptr when it is absent; throws RequestError (400) when it is empty.
const std::string* OptionalField(const std::vector<FormField>& fields, std::string_view name);

}  // namespace orchard::server
