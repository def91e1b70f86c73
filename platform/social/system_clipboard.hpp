#pragma once
// The desktop's clipboard, reached through SDL when a window (SDL's video) is up; headless there is none.
// In the browser the text goes to the page's share sheet (navigator.share) where the browser has one, else
// to the page's clipboard.

#include <string>

namespace orchard {

// Puts `text` on the system clipboard (or the browser's share sheet); false when there is none to put it on.
bool CopyToSystemClipboard(const std::string& text);

}  // namespace orchard
