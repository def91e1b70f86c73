/*
 * Translates between keys and their script names by searching one table, which also supplies the
 * list of names, so the three cannot disagree.
 */
#include "platform/input/key.hpp"

#include <array>
#include <string>
#include <utility>

namespace orchard {
namespace {

// A key without a row here is written as "?" and cannot be named by a script.
constexpr std::array<std::pair<Key, std::string_view>, 14> kNames{{
    {Key::Space, "space"},
    {Key::Escape, "escape"},
    {Key::Return, "return"},
    {Key::Backspace, "backspace"},
    {Key::Delete, "delete"},
    {Key::Tab, "tab"},
    {Key::BackTab, "shift+tab"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Home, "home"},
    {Key::End, "end"},
    {Key::F11, "f11"},
}};

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& [known, name] : kNames)
    if (known == key) return name;
  return "?";
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& [key, known] : kNames)
    if (known == name) return key;
  return std::nullopt;
}

std::string_view KnownKeyNames() {
  // Joined on the first call and kept until the program ends, so the returned view stays valid.
  static const std::string names = [] {
    std::string joined;
    for (const auto& [key, name] : kNames) joined += (joined.empty() ? "" : ", ") + std::string(name);
    return joined;
  }();
  return names;
}

}  // namespace orchard
