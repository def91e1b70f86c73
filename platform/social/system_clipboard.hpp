#pragma once
// The desktop's clipboard, reached through SDL when a window (SDL's video) is up; headless there is none.

#include <string>

namespace orchard {

// Puts `text` on the system clipboard; false when there is no clipboard to put it on.
bool CopyToSystemClipboard(const std::string& text);

}  // namespace orchard
