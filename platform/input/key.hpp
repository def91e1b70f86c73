#pragma once
// The keys the game and its input scripts name. Escape is the device's back key.

#include <optional>
#include <string_view>

namespace orchard {

enum class Key {
  Space,
  Escape,  // the device's back key
  Return,
  Backspace,
  Delete,
  Tab,
  BackTab,  // Tab with Shift held: the focus moves back
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  F11,
};

// The lower-case name input scripts use ("space", "escape", "shift+tab", "f11" ...).
std::string_view KeyName(Key key);
// The key of a name as KeyName writes it; empty for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// Every known name, comma-separated, for error messages.
std::string_view KnownKeyNames();

}  // namespace orchard
