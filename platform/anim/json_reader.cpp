/*
 * Turns a parsed JSON document into typed values through small readers, each a reference to one
 * value plus the key path that led to it. Going down by key or index extends the path, and each
 * typed getter checks the JSON type before converting, so a failure names its place. Readers don't
 * own what they point at: the document from ReadFile must outlive them.
 */
#include "platform/anim/json_reader.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace orchard {

using nlohmann::json;

namespace {

// At the root the path is empty and the key stands alone; "speed" below "states[2]" gives
// "states[2].speed".
std::string Join(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

}  // namespace

json JsonReader::ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AnimFileError("cannot open the file");
  try {
    return json::parse(in);
  } catch (const json::exception& error) {
    throw AnimFileError(std::string("invalid JSON: ") + error.what());
  }
}

void JsonReader::Fail(const std::string& problem) const {
  throw AnimFileError(where_.empty() ? problem : where_ + ": " + problem);
}

void JsonReader::ExpectObject(std::initializer_list<std::string_view> allowed) const {
  if (!value_.is_object()) Fail("expected an object");
  // Fails through At(key), not on this reader, so the path in the message ends in the unknown key.
  for (const auto& [key, unused] : value_.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) At(key).Fail("unknown key");
}

// A non-object has no keys, so optional reads on it give their fallback. A key holding null does
// count as present, and the typed getter then fails instead of falling back.
bool JsonReader::Has(std::string_view key) const { return value_.is_object() && value_.contains(key); }

JsonReader JsonReader::At(std::string_view key) const {
  if (!Has(key)) Fail("missing \"" + std::string(key) + "\"");
  return JsonReader(value_.find(key).value(), Join(where_, key));
}

std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
  if (!Has(key)) return std::nullopt;
  return At(key);
}

std::vector<JsonReader> JsonReader::Items() const {
  if (!value_.is_array()) Fail("expected a list");
  std::vector<JsonReader> items;
  for (size_t i = 0; i < value_.size(); ++i) items.emplace_back(value_[i], where_ + "[" + std::to_string(i) + "]");
  return items;
}

std::vector<JsonReader> JsonReader::Items(std::string_view key) const {
  if (!Has(key)) return {};
  return At(key).Items();
}

std::string JsonReader::Text() const {
  if (!value_.is_string()) Fail("expected a text");
  return value_.get<std::string>();
}

float JsonReader::Number() const {
  if (!value_.is_number()) Fail("expected a number");
  double number = value_.get<double>();
  // Checked as a double, before narrowing: 1e39 is finite here but beyond the largest float, about
  // 3.4e38.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) Fail("number out of range");
  return static_cast<float>(number);
}

int32_t JsonReader::Integer() const {
  if (!value_.is_number_integer()) Fail("expected an integer");
  // Unsigned values are compared as uint64_t first; 18446744073709551615 read as int64_t would
  // turn into -1 and pass. A number written 2.0 is a float in JSON and is already refused above.
  if (value_.is_number_unsigned() ? value_.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                  : (value_.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                     value_.get<int64_t>() > std::numeric_limits<int32_t>::max()))
    Fail("integer out of the 32-bit range");
  return static_cast<int32_t>(value_.get<int64_t>());
}

bool JsonReader::Boolean() const {
  if (!value_.is_boolean()) Fail("expected true or false");
  return value_.get<bool>();
}

std::string JsonReader::Text(std::string_view key, std::string fallback) const {
  return Has(key) ? At(key).Text() : fallback;
}

float JsonReader::Number(std::string_view key, float fallback) const { return Has(key) ? At(key).Number() : fallback; }

bool JsonReader::Boolean(std::string_view key, bool fallback) const { return Has(key) ? At(key).Boolean() : fallback; }

}  // namespace orchard
