#pragma once
// What the input-script player needs from the user-interface module (platform/ui) for `click`.

#include <string>

namespace orchard {

class ClickDispatcher {
 public:
  virtual ~ClickDispatcher() = default;
  // Presses and releases the UI element at `path` (names from the scene root, '/'-separated), as a
  // player's press and release over it would: its click handlers run inside the call. Throws
  // std::runtime_error naming the path when there is no such object or it cannot be clicked (not a
  // UI element, not shown, not interactable).
  virtual void Click(const std::string& path) = 0;
};

}  // namespace orchard
