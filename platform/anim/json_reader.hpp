#pragma once
// Reading of animation data files (clips and controllers): one JSON value with its location inside the
// file ("states[2].speed"), so every error names the key that is wrong. Used by the two file parsers only.

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orchard {

// A malformed clip or controller file: what() reads "<key path>: <problem>" (the asset library adds
// the kind and the file's path in front).
class AnimFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonReader {
 public:
  JsonReader(const nlohmann::json& value, std::string where) : value_(value), where_(std::move(where)) {}

  // Parses the file at `file`; throws AnimFileError for an unreadable file or invalid JSON.
  static nlohmann::json ReadFile(const std::string& file);

  const nlohmann::json& value() const { return value_; }
  const std::string& where() const { return where_; }
  [[noreturn]] void Fail(const std::string& problem) const;

  // Requires an object whose keys are all among `allowed`.
  void ExpectObject(std::initializer_list<std::string_view> allowed) const;
  bool Has(std::string_view key) const;
  // The value under `key`; Fail when it is missing.
  JsonReader At(std::string_view key) const;
  std::optional<JsonReader> Find(std::string_view key) const;
  // The elements of a list (an absent key reads as an empty list through Items(key)).
  std::vector<JsonReader> Items() const;
  std::vector<JsonReader> Items(std::string_view key) const;

  std::string Text() const;
  // Any JSON number.
  float Number() const;
  int32_t Integer() const;
  bool Boolean() const;
  // Optional keys with a default.
  std::string Text(std::string_view key, std::string fallback) const;
  float Number(std::string_view key, float fallback) const;
  bool Boolean(std::string_view key, bool fallback) const;

 private:
  const nlohmann::json& value_;
  std::string where_;
};

}  // namespace orchard
