/*
 * Checks SDL's video subsystem first, then turns SDL's zero-on-success result into true.
 */
#include "platform/social/system_clipboard.hpp"

#include <SDL.h>

namespace orchard {

bool CopyToSystemClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace orchard
