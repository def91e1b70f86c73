#pragma once
// The desktop's clipboard, reached through SDL when a window (SDL's video) is up; headless there is none.
// In the browser the text goes to the page's share sheet (navigator.share) where the browser has one, else
// to the page's clipboard: the two calls tell which happened, so that the player is told what was done.

#include <string>

namespace orchard {

// Hands `text` to the browser's share sheet; false where there is none (the desktop, most desktop browsers).
bool ShareWithSystemSheet(const std::string& text);
// Puts `text` on the system clipboard; false when there is none to put it on.
bool CopyToSystemClipboard(const std::string& text);

}  // namespace orchard
