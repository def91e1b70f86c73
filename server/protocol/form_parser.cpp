/*
 * ParseForm cuts the raw body at each "&" and the first "=" of a pair, and only then decodes the
 * two halves, so an encoded %26 or %3D stays part of its name or value. OptionalField and
 * RequireField then search the resulting list by decoded name.
 */
#include "server/protocol/form_parser.hpp"

#include "server/protocol/request_error.hpp"

namespace orchard::server {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one name or value that starts at byte `offset` of the body (for the error message).
std::string Decode(std::string_view text, std::size_t offset) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // A "%" too near the end gets -1 for the digit that is not there, so "%4" is refused without
      // reading past the text.
      const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (high < 0 || low < 0) {
        throw BadRequest("form body: \"%\" at byte " + std::to_string(offset + i) +
                         " is not followed by two hex digits");
      }
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      out.push_back(static_cast<char>(high * 16 + low));
      // Skips the two digits; the loop's own increment passes the "%".
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::vector<FormField> ParseForm(std::string_view body) {
  std::vector<FormField> fields;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      throw BadRequest("form body: the pair at byte " + std::to_string(start) + " has no \"=\"");
    }
    // Offsets count from the start of the body: in "a=1&b=%zz" the second pair starts at 4 and its
    // value at 4 + 1 + 1 = 6, the byte the error names.
    FormField field{Decode(pair.substr(0, equals), start), Decode(pair.substr(equals + 1), start + equals + 1)};
    for (const FormField& earlier : fields) {
      // Names are compared after decoding, so "a" and "%61" count as the same field.
      if (earlier.name == field.name) throw BadRequest("form body: field \"" + field.name + "\" is repeated");
    }
    fields.push_back(std::move(field));
    // After a trailing "&" this equals the body size and the loop ends, whereas "&&" leaves an
    // empty pair that is refused for lacking "=".
    start = end + 1;
  }
  return fields;
}

// The pointer refers into `fields`, so it is valid only while that vector lives unchanged.
const std::string* OptionalField(const std::vector<FormField>& fields, std::string_view name) {
  for (const FormField& field : fields) {
    if (field.name != name) continue;
    if (field.value.empty()) throw BadRequest("field \"" + std::string(name) + "\" is empty");
    return &field.value;
  }
  return nullptr;
}

const std::string& RequireField(const std::vector<FormField>& fields, std::string_view name) {
  const std::string* value = OptionalField(fields, name);
  if (value == nullptr) throw BadRequest("field \"" + std::string(name) + "\" is missing");
  return *value;
}

}  // namespace orchard::server
